-- The NFC-e emission of each paid sale, step by step, so that a crash or a
-- lost answer anywhere is finished at the next start instead of issuing a
-- second note: one row per attempt (a number, a key), its stage, the signed
-- note as it was sent (or the nfeProc once authorised), and the sale-screen
-- fields the note was built from. ID_ORIGEM links an offline note to the
-- online attempt whose answer never came (the same number, under another key).
CREATE SEQUENCE GEN_EMISSAO_NFCE;
CREATE TABLE EMISSAO_NFCE (
  ID           INTEGER NOT NULL PRIMARY KEY,
  NUM_PED      INTEGER NOT NULL,
  NRONOTA      INTEGER NOT NULL,
  SERIE        VARCHAR(3),
  TPEMIS       SMALLINT NOT NULL,
  ETAPA        VARCHAR(24) NOT NULL,
  CHAVE        VARCHAR(44),
  PROTOCOLO    VARCHAR(20),
  XML          BLOB SUB_TYPE TEXT,
  ARQUIVO      VARCHAR(400),
  IMPRESSA     CHAR(1) DEFAULT 'N' NOT NULL,
  TERMINAL     VARCHAR(30),
  ID_ORIGEM    INTEGER,
  DADOS_VENDA  BLOB SUB_TYPE TEXT,
  CRIADA_EM    TIMESTAMP,
  ALTERADA_EM  TIMESTAMP
);
CREATE INDEX IDX_EMISSAO_NFCE_PEDIDO ON EMISSAO_NFCE (NUM_PED);
CREATE INDEX IDX_EMISSAO_NFCE_ETAPA ON EMISSAO_NFCE (TERMINAL, ETAPA);
CREATE INDEX IDX_EMISSAO_NFCE_NOTA ON EMISSAO_NFCE (NRONOTA);
