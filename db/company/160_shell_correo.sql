-- E-mail window: message templates for the body and the third party's addresses.

-- Body texts that a caller chooses by REPM_ID before it opens the e-mail window.
CREATE TABLE REPORTES_MENSAJE (
  REPM_ID       INTEGER NOT NULL,
  REPM_NOMBRE   VARCHAR(60),
  REPM_MENSAJE  BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_REPORTES_MENSAJE PRIMARY KEY (REPM_ID)
);

INSERT INTO REPORTES_MENSAJE (REPM_ID, REPM_NOMBRE, REPM_MENSAJE)
VALUES (1, 'Envío de documentos', 'Señores:

Adjuntamos el documento solicitado. Cualquier inquietud con gusto la atenderemos.

Cordialmente,
Distribuidora Velmora S.A.S.');
COMMIT;

SET TERM ^ ;
-- CORREOS_TERCERO (NIT, CARTERA): the e-mail addresses registered for a third party, one
-- per row in CORREO; CARTERA "S" asks for the receivables contacts, "N" for the others.
-- The third parties' contact data is kept by the master data of third parties; until
-- that subsystem defines it (and replaces this body with CREATE OR ALTER) no address
-- is registered, and the e-mail window starts with empty recipient lists.
CREATE OR ALTER PROCEDURE CORREOS_TERCERO (NIT VARCHAR(20), CARTERA CHAR(1))
RETURNS (CORREO VARCHAR(100))
AS
BEGIN
  IF (1 = 0) THEN
    SUSPEND;
END^
SET TERM ; ^
