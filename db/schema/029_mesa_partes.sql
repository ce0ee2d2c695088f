-- A table or tab paid in several sales (split by persons): what is still owed once a part is paid.
-- Written in the commit that completes a part, with the tab's lines (MESA_PARTES_MESA, MESA_PARTES_ITENS),
-- and removed in the commit of the last part. NROPED names the open sale that carries the next part
-- (null: none yet): a part no open sale carries is rung into the terminal's next sale, and the table
-- cannot be loaded whole again while parts of it are paid. ID_MESA tells the table apart from one
-- opened later under the same number after this one was freed.
CREATE TABLE MESA_PARTES (
  NUM_MESA             INTEGER NOT NULL PRIMARY KEY,
  ID_MESA              INTEGER,
  PDV                  INTEGER NOT NULL,
  PARTES_RESTANTES     INTEGER NOT NULL,
  NROPED               INTEGER,
  CODIGO_MESA          VARCHAR(20),
  FECHAR_MESA_TOTAL    CHAR(1),
  FECHAR_MESA_PARCIAL  CHAR(1)
);
CREATE INDEX IDX_MESA_PARTES_PDV ON MESA_PARTES (PDV);

CREATE TABLE MESA_PARTES_MESA (
  NUM_MESA_PARTES      INTEGER NOT NULL,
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
  PRIMARY KEY (NUM_MESA_PARTES, ORDEM)
);

CREATE TABLE MESA_PARTES_ITENS (
  NUM_MESA_PARTES      INTEGER NOT NULL,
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
  PRIMARY KEY (NUM_MESA_PARTES, ORDEM)
);
