-- Quote lines, prepared by other software like the quotes themselves; the checkout reads them to
-- list a quote's items and to ring them up. The lookups: quotes by date, a quote's lines in order.
CREATE TABLE ITENS_ORCAMENTO (
  ID_ITENS_ORCAMENTO  INTEGER NOT NULL PRIMARY KEY,
  COD_ORCAMENTO       INTEGER NOT NULL,
  SEQ                 INTEGER,
  COD_PRODUTO         INTEGER,
  COD_BARRAS          VARCHAR(15),
  QUANTIDADE          NUMERIC(18,4),
  VL_UNIT             NUMERIC(18,2),
  VL_TOTAL            NUMERIC(18,2),
  VL_DESC             NUMERIC(18,2),
  VL_ACRESC           NUMERIC(18,2),
  VL_VENDA            NUMERIC(18,2),
  PERC_DESC           NUMERIC(18,4),
  DESCRICAO           VARCHAR(60)
);

CREATE INDEX IDX_ITENS_ORCAMENTO_ORC ON ITENS_ORCAMENTO (COD_ORCAMENTO, SEQ);

CREATE INDEX IDX_ORCAMENTO_DATA ON ORCAMENTO (DT_ORCAMENTO);
