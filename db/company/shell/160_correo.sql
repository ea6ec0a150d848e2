-- E-mail window: message templates for the body and the third party's addresses
-- (TERCEROS, masterdata/101_terceros.sql).
--
-- REPORTES_MENSAJE: the body texts; no window writes it (its rows are stored below).
-- Tfenviocorreo reads it.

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
