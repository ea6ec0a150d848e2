-- Company database, purchasing: indexes for the lookups the save triggers make on every
-- line.
--
-- The run tables' type indexes lead with the document type (IX_CONSOLIDADO_FALTANTES_DES,
-- IX_CONSOLIDE_FALTANTES_ORI). A lookup by run and type let the optimizer join such an
-- index to the run's own, and its type prefix alone matches every run row of that type
-- ever written: each saved line walked the whole history of its document type. These
-- indexes lead with the run, so the lookups read the run's rows only:
-- * IX_CONSOLIDADO_FALTANTES_CRUCE: the rows a line crosses (CRUCE_LINEA: run,
--   destination type, article) and the crossings given back (DEVUELVA_CRUCES: run,
--   destination type);
-- * IX_CONSOLIDE_FALTANTES_TIPO: whether a run brings deliveries (the invoice lines'
--   ledger trigger, FACTURAS_COMPRAS_DETALLE_MOV: run, source type).
CREATE INDEX IX_CONSOLIDADO_FALTANTES_CRUCE ON CONSOLIDADO_FALTANTES (COFA_ID, COFA_TIPODES, ARTI_COD);
CREATE INDEX IX_CONSOLIDE_FALTANTES_TIPO ON CONSOLIDE_FALTANTES (CEFA_ID, CEFA_TIPOORI);
