-- The stored sales a terminal is sending again from the reprint screen ([F12], [F3]): one row per order while its
-- note is rebuilt and sent, naming the database connection of the terminal that sends it, so that two terminals
-- never send one order at once (each would give it a note of its own). A row whose connection is no longer among
-- the database's attachments (MON$ATTACHMENTS) was left by a terminal that stopped, and the next sender takes it.
CREATE TABLE REENVIO_NFCE (
  NUM_PED  INTEGER NOT NULL PRIMARY KEY,
  CONEXAO  BIGINT NOT NULL,
  PDV      INTEGER,
  INICIO   TIMESTAMP
);
