-- The table or tab rung into the open sale, kept with its mark so that a sale restored after a
-- crash still closes it when paid (and the table cannot be loaded into it again): the flags the
-- completion's clean-up reads and the number of payments the tab is split into, with the tab's lines
-- (VENDA_ABERTA_MESA) and the lines rung from it (VENDA_ABERTA_MESA_ITENS). FECHAR_MESA null: no
-- table. Written in the commit that rings the table's lines; removed with VENDA_ABERTA.
ALTER TABLE VENDA_ABERTA ADD FECHAR_MESA CHAR(1), ADD CODIGO_MESA VARCHAR(20),
  ADD FECHAR_MESA_TOTAL CHAR(1), ADD FECHAR_MESA_PARCIAL CHAR(1), ADD QTD_IMPRESSOES INTEGER;

CREATE TABLE VENDA_ABERTA_MESA (
  NROPED               INTEGER NOT NULL,
  ORDEM                INTEGER NOT NULL,
  NUM_MESA             INTEGER,
  ID_MESA              INTEGER,
  FECHAMENTO           VARCHAR(1),
  ID_MESA_ITENS        INTEGER,
  PAGAR                CHAR(1),
  QTD                  NUMERIC(18,4),
  VL_UNIT              NUMERIC(18,4),
  VL_TOTAL             NUMERIC(18,4),
  COD_PRODUTO          INTEGER,
  PAGO                 VARCHAR(1),
  JA_IMPRIMIU_COZINHA  VARCHAR(1),
  SERVICO              NUMERIC(18,4),
  VALOR_PAGO           NUMERIC(18,4),
  PRIMARY KEY (NROPED, ORDEM)
);

CREATE TABLE VENDA_ABERTA_MESA_ITENS (
  NROPED               INTEGER NOT NULL,
  ORDEM                INTEGER NOT NULL,
  PRODUTO              VARCHAR(120),
  QTD                  NUMERIC(18,4),
  VALOR_UNIT           NUMERIC(18,4),
  VALOR_TOTAL          NUMERIC(18,4),
  ID_MESA_ITENS        INTEGER,
  COD_PRODUTO          INTEGER,
  PAGO                 VARCHAR(1),
  PAGAR                CHAR(1),
  JA_IMPRIMIU_COZINHA  VARCHAR(1),
  PRIMARY KEY (NROPED, ORDEM)
);
