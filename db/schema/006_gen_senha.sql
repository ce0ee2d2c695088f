-- The daily pickup-ticket number (reset once a day together with TBCONFIGURACOES.DATA_SENHA).
CREATE SEQUENCE GEN_SENHA;
