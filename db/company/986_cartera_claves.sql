-- Company database, receivables: the ledger's document and writer keys lead with the id.
-- A new document's id is the newest of its kind, so with the type first its key went into
-- the middle of the index (the end of its type's range), where every full leaf is split in
-- two and left half empty; with the id first the newest ids append at the index's end,
-- where the engine fills a leaf before starting the next one. Every look-up gives both
-- columns (a document: type and id; a writer's rows: type and id), so each key serves the
-- same statements as before. Fewer leaves written per saved document.

ALTER TABLE MOVIMIENTO_CLIENTES DROP CONSTRAINT PK_MOVIMIENTO_CLIENTES;
ALTER TABLE MOVIMIENTO_CLIENTES ADD CONSTRAINT PK_MOVIMIENTO_CLIENTES PRIMARY KEY (MVCL_IDDOC, MVCL_TIPODOC, MVCL_CONS);

DROP INDEX IX_MOVIMIENTO_CLIENTES_REF;
CREATE INDEX IX_MOVIMIENTO_CLIENTES_REF ON MOVIMIENTO_CLIENTES (MVCL_IDREF, MVCL_TIPOREF);
