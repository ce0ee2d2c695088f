-- The sale being rung up, kept durable line by line so that a crash or a power cut loses nothing:
-- VENDA_ABERTA marks the terminal's open order (written with the PEDIDOS row), VENDA_ABERTA_ITENS
-- holds each on-screen line as it is shown. Both are removed in the same commit that ends the sale
-- (finished, cancelled or deleted); what is left at start-up is a sale interrupted by a crash.
CREATE TABLE VENDA_ABERTA (
  NUMERO        INTEGER NOT NULL PRIMARY KEY,
  PDV           INTEGER NOT NULL,
  USUARIO       VARCHAR(15),
  COD_OPERADOR  INTEGER,
  ABERTA_EM     TIMESTAMP
);
CREATE INDEX IDX_VENDA_ABERTA_PDV ON VENDA_ABERTA (PDV);

CREATE TABLE VENDA_ABERTA_ITENS (
  NROPED           INTEGER NOT NULL,
  ID_LINHA         BIGINT NOT NULL,
  KIT_ID           BIGINT,
  CODPRODUTO       INTEGER,
  DESCRICAO        VARCHAR(120),
  UNIDADE          VARCHAR(6),
  QUANTIDADE       NUMERIC(18,4),
  PRECO            NUMERIC(18,4),
  DESCONTO         NUMERIC(18,4),
  TOTAL            NUMERIC(18,4),
  VALOR_TOTAL      NUMERIC(18,4),
  ACRESCIMO        NUMERIC(18,4),
  PRECO_CUSTO      NUMERIC(18,4),
  ALIQ_ICMS        NUMERIC(18,4),
  CFOP             VARCHAR(6),
  CSOSN            VARCHAR(3),
  PESADO           VARCHAR(1),
  PRECO_INFORMADO  VARCHAR(1),
  GERA_CASHBACK    VARCHAR(1),
  VUNIT_CASHBACK   NUMERIC(18,4),
  VL_CASHBACK      NUMERIC(18,4),
  PERC_CASHBACK    NUMERIC(18,4),
  CST_IBSCBS       VARCHAR(3),
  CCLASS_TRIB      VARCHAR(6),
  PIBS_UF          NUMERIC(18,4),
  PIBS_MUN         NUMERIC(18,4),
  PCBS             NUMERIC(18,4),
  PIBSREDALIQUF    NUMERIC(18,4),
  PIBSREDALIQMUN   NUMERIC(18,4),
  PCBSREDALIQ      NUMERIC(18,4),
  VIBS_UF          NUMERIC(18,4),
  VIBS_MUN         NUMERIC(18,4),
  VCBS             NUMERIC(18,4),
  PERC_COMISSAO    NUMERIC(18,4),
  INSUMOS          VARCHAR(1000),
  PRIMARY KEY (NROPED, ID_LINHA)
);
