-- Test database: a refusal of price revision lines on demand. Setting GEN_RECHAZO_REVISION
-- to n refuses the next n line inserts (a generator is not undone with the refused
-- transaction, so the count holds across the retried save); at 0, nothing is refused.

CREATE GENERATOR GEN_RECHAZO_REVISION;
CREATE EXCEPTION EX_REVISION_RECHAZADA 'Línea de revisión rechazada por la prueba';
COMMIT;

SET TERM ^ ;

CREATE OR ALTER TRIGGER REVPRECIOS_DETALLE_RECHAZO FOR REVPRECIOS_DETALLE
ACTIVE BEFORE INSERT POSITION 90 AS
BEGIN
  IF (GEN_ID(GEN_RECHAZO_REVISION, 0) > 0) THEN
  BEGIN
    IF (GEN_ID(GEN_RECHAZO_REVISION, -1) >= 0) THEN
      EXCEPTION EX_REVISION_RECHAZADA;
  END
END^

SET TERM ; ^
COMMIT;
