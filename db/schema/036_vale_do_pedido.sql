-- The order that took a voucher, so that cancelling that sale gives the voucher back: its money went back to the
-- customer with the rest of the sale. Vouchers taken before this column stay as they are (no order known).
ALTER TABLE TROCA ADD NROPED_USO INTEGER;
ALTER TABLE VALE_PRESENTE ADD NROPED_USO INTEGER;
