-- The orders looked up by their status (the offline notes still to transmit, the notes not sent): keyed by the
-- status, null while the order is open or waiting for its note and in the statuses most orders end in (authorised,
-- without NFC-e, cancelled). A sale whose note is authorised, one finished without NFC-e and a cancelled one keep
-- the key they were opened with, where the (STATUS, DATAPED) index it replaces took a new key at the outcome of
-- every sale; the reprint screen's lists, by terminal and day, read the (DATAPED, PDV) index.
-- The expression is the one nfce::reprint::kStatusPendente holds: a query uses this index only with the same
-- expression.
CREATE INDEX IDX_PEDIDOS_STATUS_PENDENTE ON PEDIDOS COMPUTED BY (
  CASE WHEN STATUS IN ('', 'ENVIADA', 'PEDIDO', 'CANCELADA') THEN NULL ELSE STATUS END);
