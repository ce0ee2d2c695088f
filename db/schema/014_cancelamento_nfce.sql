-- The cancellation of a sale's NFC-e: the protocol under which the tax authority registered it
-- (from the event's reply, or from the key consultation when the event was already registered).
ALTER TABLE PEDIDOS ADD PROTOCOLO_CANC VARCHAR(20);
