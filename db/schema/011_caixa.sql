-- Cash register: the chart of accounts the cash entries "Pagamento" and "Recebimento" post to, and
-- the lookups of the closing reports: the day's rows of one operator at one terminal by kind, the
-- open rows (the shift) by kind, and the day's orders of one operator at one terminal.
CREATE TABLE CONTA_CONTABIL (
  ID_CONTA_CONTABIL  INTEGER NOT NULL PRIMARY KEY,
  COD_GRUPO_CONTA    INTEGER,
  COD_SUB_CONTA      INTEGER,
  DESCRICAO          VARCHAR(60),
  TIPO               CHAR(1),
  GRUPO_DRE          VARCHAR(30)
);
CREATE INDEX IDX_CONTA_CONTABIL_TIPO ON CONTA_CONTABIL (TIPO, DESCRICAO);

-- These take the place of the narrower day indexes, which they begin with: two indexes on the same columns
-- make the engine intersect a wide range with a narrow one.
DROP INDEX IDX_CAIXA_DIA;
DROP INDEX IDX_PEDIDOS_SAIDA_PDV;
CREATE INDEX IDX_CAIXA_DIA_TIPO ON CAIXA (DATA_MOV, CODCAIXA_PDV, COD_OPERADOR, DESC_TIPO);
CREATE INDEX IDX_CAIXA_TURNO ON CAIXA (CTRL_FECHA, CODCAIXA_PDV, COD_OPERADOR, DESC_TIPO);
CREATE INDEX IDX_PEDIDOS_SAIDA_PDV_OPER ON PEDIDOS (DATASAIDA, PDV, COD_OPERADOR);
