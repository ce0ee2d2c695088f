-- The cards a cancelled sale still has to give back: one row per TEF row of the order, written in the
-- cancellation's own unit of work, so it is there exactly when the order is cancelled on the books. The refund
-- with the card's provider runs after that commit and removes the row once the provider answered (taken back or
-- refused); a row left by a stop before that is finished at the next start of the terminal that holds the card.
CREATE TABLE TEF_A_ESTORNAR (
  ID_TEF   INTEGER NOT NULL PRIMARY KEY,
  NUM_PED  INTEGER NOT NULL,
  PDV      INTEGER,
  -- The cash a withdrawal on the card handed to the customer (its 'SAQUE TEF' row, before the cancellation
  -- renamed the order's cash rows): the card's refund gives it back on the card, so it is asked back in cash.
  SAQUE    NUMERIC(18,2) DEFAULT 0 NOT NULL,
  MOMENTO  TIMESTAMP
);
CREATE INDEX IDX_TEF_A_ESTORNAR_PDV ON TEF_A_ESTORNAR (PDV);
