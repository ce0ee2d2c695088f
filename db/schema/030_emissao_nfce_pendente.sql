-- The attempts of a terminal still to be finished, as the start-up recovery reads them: keyed by the terminal
-- while the attempt is not in a final stage or its DANFCe is still to print, null once it is done. The key stays
-- the same through the emission's stages (numbered, signed, authorised), so only the print mark changes this
-- index, where the (TERMINAL, ETAPA) index it replaces took a new key at every stage.
-- The expression is the one JornalEmissao::Pendentes() filters by (kAttemptPending there): a query uses this
-- index only with the same expression.
CREATE INDEX IDX_EMISSAO_NFCE_PENDENTE ON EMISSAO_NFCE COMPUTED BY (
  CASE WHEN ETAPA IN ('NUMERADA', 'ASSINADA', 'AUTORIZADA_SEM_PROC', 'SUBSTITUIDA', 'CONTINGENCIA_ASSINADA')
         OR (IMPRESSA = 'N' AND ETAPA IN ('AUTORIZADA', 'CONTINGENCIA'))
       THEN TERMINAL END);
