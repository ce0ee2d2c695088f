-- Fiscal reference tables of the terminal: the ICMS situation codes and the operation natures (fixed
-- rows the settings panel rebuilds), and the tables loaded whole from the CSV files of the program's
-- folder (ICMS rates, IPI, PIS/COFINS, IPI framing codes, NCM). CFOP, IBPT and TAB_CEST are in 008.

CREATE TABLE CST (
  COD_CST    VARCHAR(2) NOT NULL PRIMARY KEY,
  DESCRICAO  VARCHAR(100),
  ORIGEM     VARCHAR(2)
);

-- New natures of the register take the next value; the rebuild restarts it after the fixed rows.
CREATE SEQUENCE COD_NATOPER;
CREATE TABLE NAT_OPER (
  CODIGO     INTEGER NOT NULL PRIMARY KEY,
  DESCRICAO  VARCHAR(40)
);

CREATE TABLE ICMS (
  CODIGO          INTEGER NOT NULL PRIMARY KEY,
  PERC_ICMS       NUMERIC(18,2),
  PERC_BASE_ICMS  NUMERIC(18,2),
  PERC_MVA        NUMERIC(18,2),
  LIGACAO         VARCHAR(2),
  CFOP            VARCHAR(4),
  CFOP_OPOSTA     VARCHAR(4),
  UF              VARCHAR(2),
  MOV_ESTOQUE     VARCHAR(3),
  MOV_FINANCEIRO  VARCHAR(3)
);

CREATE TABLE IPI (
  CODIGO     INTEGER NOT NULL PRIMARY KEY,
  DESCRICAO  VARCHAR(50)
);

CREATE TABLE PIS_COFINS (
  CODIGO     VARCHAR(2) NOT NULL PRIMARY KEY,
  DESCRICAO  VARCHAR(150)
);

CREATE TABLE ENQ_IPI (
  CODIGO     VARCHAR(3) NOT NULL PRIMARY KEY,
  GRUPO_CST  VARCHAR(10),
  DESCRICAO  VARCHAR(600)
);

CREATE TABLE NCM (
  CODIGO     VARCHAR(8) NOT NULL PRIMARY KEY,
  DESCRICAO  VARCHAR(500),
  ALIQUOTA   VARCHAR(2),
  TEXTO      VARCHAR(300)
);
