-- The emission journal and the number reservations name a terminal by its PDV number ('PDV 001'), no longer by
-- its computer's name: two terminals of one host each resume only their own interrupted emissions and give back
-- only their own reservations. Rows written under a computer's name are renamed after the order's terminal.
UPDATE EMISSAO_NFCE e
   SET TERMINAL = (SELECT 'PDV ' || LPAD(CAST(p.PDV AS VARCHAR(10)), 3, '0') FROM PEDIDOS p WHERE p.NUMERO = e.NUM_PED)
 WHERE (TERMINAL IS NULL OR TERMINAL NOT LIKE 'PDV %')
   AND EXISTS (SELECT 1 FROM PEDIDOS p WHERE p.NUMERO = e.NUM_PED AND p.PDV IS NOT NULL);
UPDATE CONTROLE_NFCE c
   SET RESERVA = (SELECT FIRST 1 e.TERMINAL FROM EMISSAO_NFCE e
                   WHERE CAST(e.NRONOTA AS VARCHAR(20)) = c.CODIGO ORDER BY e.ID DESC)
 WHERE c.STATUS = 'N' AND c.RESERVA IS NOT NULL AND c.RESERVA NOT LIKE 'PDV %'
   AND EXISTS (SELECT 1 FROM EMISSAO_NFCE e WHERE CAST(e.NRONOTA AS VARCHAR(20)) = c.CODIGO
                AND e.TERMINAL LIKE 'PDV %');
-- An authorised note whose file could not be written is not done: the start-up (or the next emission) writes it.
-- The attempts still to finish are keyed by the same expression as JornalEmissao::Pendentes() reads them.
DROP INDEX IDX_EMISSAO_NFCE_PENDENTE;
CREATE INDEX IDX_EMISSAO_NFCE_PENDENTE ON EMISSAO_NFCE COMPUTED BY (
  CASE WHEN ETAPA IN ('NUMERADA', 'ASSINADA', 'AUTORIZADA_SEM_PROC', 'SUBSTITUIDA', 'CONTINGENCIA_ASSINADA')
         OR (IMPRESSA = 'N' AND ETAPA IN ('AUTORIZADA', 'CONTINGENCIA'))
         OR (ETAPA = 'AUTORIZADA' AND ARQUIVO IS NULL)
       THEN TERMINAL END);
