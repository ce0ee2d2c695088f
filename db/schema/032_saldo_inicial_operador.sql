-- One row per operator that ever stored an opening balance: the row an opening balance's unit of work
-- holds while it checks that the operator has no open one of the day and stores its own, so two
-- terminals storing one for the same operator at the same moment store it once.
CREATE TABLE SALDO_INICIAL_OPERADOR (
  COD_OPERADOR  INTEGER NOT NULL PRIMARY KEY
);
