-- The terminal numbers in use: one row per PDV number, naming the database connection of the terminal that
-- runs with it (CURRENT_CONNECTION) and its computer. A claim whose connection is no longer among the
-- database's attachments (MON$ATTACHMENTS) was left by a terminal that stopped, a crash or a kill included,
-- and the next terminal of that number takes it over.
CREATE TABLE TERMINAL_EM_USO (
  PDV         INTEGER NOT NULL PRIMARY KEY,
  CONEXAO     BIGINT NOT NULL,
  COMPUTADOR  VARCHAR(100),
  USUARIO     VARCHAR(63),
  INICIO      TIMESTAMP
);
