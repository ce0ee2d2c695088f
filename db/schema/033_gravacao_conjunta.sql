-- The joint saves of the settings and of the company data (database rows with Config.ini and PDV.ini) that reached
-- their commit: one row per save, written in the save's own unit of work, so it is there exactly when the save's
-- rows are. The save's note beside Config.ini names its row; the next start finishes a save whose row it finds
-- (the files moved into place) and drops one whose row is missing, then removes the row.
CREATE TABLE GRAVACAO_CONJUNTA (
  MARCA    VARCHAR(40) NOT NULL PRIMARY KEY,
  MOMENTO  TIMESTAMP
);
