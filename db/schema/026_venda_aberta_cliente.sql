-- Who the open sale is for, kept with its mark so that a sale restored after a crash keeps them:
-- the customer's document and register code ([F3], a quote or a delivery) and the salesperson.
ALTER TABLE VENDA_ABERTA ADD DOCUMENTO_CLIENTE VARCHAR(18), ADD COD_CLIENTE INTEGER, ADD COD_VENDEDOR INTEGER;
