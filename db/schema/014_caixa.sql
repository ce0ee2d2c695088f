-- Cash register: the chart of accounts the cash entries "Pagamento" and "Recebimento" post to, and
-- the lookup the closing report of the open shift makes (open rows of one operator at one terminal).
CREATE TABLE CONTA_CONTABIL (
  ID_CONTA_CONTABIL  INTEGER NOT NULL PRIMARY KEY,
  COD_GRUPO_CONTA    INTEGER,
  COD_SUB_CONTA      INTEGER,
  DESCRICAO          VARCHAR(60),
  TIPO               CHAR(1),
  GRUPO_DRE          VARCHAR(30)
);
CREATE INDEX IDX_CONTA_CONTABIL_TIPO ON CONTA_CONTABIL (TIPO, DESCRICAO);

CREATE INDEX IDX_CAIXA_TURNO ON CAIXA (CTRL_FECHA, CODCAIXA_PDV, COD_OPERADOR);
