-- The quotes rung into the open sale, kept beside its journal so that a sale restored after a crash
-- still invoices them: the quote, the order it was rung in, what it added to the sale's discount
-- and service fee, and its pet. Removed with VENDA_ABERTA in the commit that ends the sale.
CREATE TABLE VENDA_ABERTA_ORCAMENTOS (
  NROPED        INTEGER NOT NULL,
  ID_ORCAMENTO  INTEGER NOT NULL,
  ORDEM         INTEGER NOT NULL,
  DESCONTO      NUMERIC(18,2),
  ACRESCIMO     NUMERIC(18,2),
  CODIGOPET     VARCHAR(10),
  PRIMARY KEY (NROPED, ID_ORCAMENTO)
);
