-- Salespersons and promoters, loaded from the back office; the sale reads the default one.
CREATE TABLE VENDEDOR (
  CODIGO        INTEGER NOT NULL PRIMARY KEY,
  VENDEDOR      VARCHAR(30),
  TIPOVENDEDOR  VARCHAR(1),
  COMISAO       NUMERIC(18,2),
  CIDADE        VARCHAR(60),
  UF            VARCHAR(2)
);
