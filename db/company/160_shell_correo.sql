-- E-mail window: message templates for the body and the third party's addresses
-- (TERCEROS, 120_terceros.sql).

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
-- CORREOS_TERCERO (NIT, CARTERA): the e-mail addresses of a third party, one per row in
-- CORREO, in the order written: each comma-separated address of its TERC_EMAIL, without
-- the blanks around it (empty pieces skipped). CARTERA "S" asks for the receivables
-- contacts, "N" for the others; until customer contacts are kept both flags answer the
-- same addresses. No rows for an unknown tax id or an empty TERC_EMAIL.
CREATE OR ALTER PROCEDURE CORREOS_TERCERO (NIT VARCHAR(20), CARTERA CHAR(1))
RETURNS (CORREO VARCHAR(100))
AS
  DECLARE VARIABLE RESTO VARCHAR(100);
  DECLARE VARIABLE COMA INTEGER;
BEGIN
  SELECT TERC_EMAIL FROM TERCEROS WHERE TERC_NIT = :NIT INTO :RESTO;
  WHILE (RESTO IS NOT NULL AND RESTO <> '') DO
  BEGIN
    COMA = POSITION(',' IN RESTO);
    IF (COMA = 0) THEN
    BEGIN
      CORREO = TRIM(RESTO);
      RESTO = NULL;
    END
    ELSE
    BEGIN
      CORREO = TRIM(SUBSTRING(RESTO FROM 1 FOR COMA - 1));
      RESTO = SUBSTRING(RESTO FROM COMA + 1);
    END
    IF (CORREO <> '') THEN
      SUSPEND;
  END
END^
SET TERM ; ^
