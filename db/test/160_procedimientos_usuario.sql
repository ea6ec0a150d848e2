-- Test-only additions for the user procedures.

-- User procedures: one for another module, one whose registered name is not a plain
-- identifier, and one taking parameters 1 and 3.
INSERT INTO PROCEDIMIENTOS_USUARIO (PRUS_COD, PRUS_NOMBRE, PRUS_SP, PRUS_PARAM1, PRUS_PARAM2, PRUS_PARAM3, PRUS_MODULO)
VALUES (2, 'Prueba de parámetros', 'PRUEBA_PARAMETROS', 'Primero', '', 'Tercero', 'COMPRAS');
INSERT INTO PROCEDIMIENTOS_USUARIO (PRUS_COD, PRUS_NOMBRE, PRUS_SP, PRUS_PARAM1, PRUS_MODULO)
VALUES (3, 'Ventas del mes', 'PRUEBA_PARAMETROS', 'Vendedor', 'FACTURACION');
INSERT INTO PROCEDIMIENTOS_USUARIO (PRUS_COD, PRUS_NOMBRE, PRUS_SP, PRUS_PARAM1, PRUS_MODULO)
VALUES (4, 'Nombre inválido', 'PRUEBA_PARAMETROS(''a'',''b'',''c'',''d'') UNION SELECT', 'Uno', 'COMPRAS');
COMMIT;

SET TERM ^ ;
-- Echoes what it received (dates and parameters 1 and 3) in TEXTO, with a text, an
-- integer, a numeric and a date column.
CREATE OR ALTER PROCEDURE PRUEBA_PARAMETROS (DESDE VARCHAR(10), HASTA VARCHAR(10), P1 VARCHAR(60), P3 VARCHAR(60))
RETURNS (TEXTO VARCHAR(250), CANTIDAD INTEGER, VALOR NUMERIC(15,2), FECHA DATE)
AS
BEGIN
  TEXTO = DESDE || '|' || HASTA || '|' || P1 || '|' || P3;
  CANTIDAD = 2;
  VALOR = 10.50;
  FECHA = DATE '2016-01-31';
  SUSPEND;
  TEXTO = 'segunda';
  CANTIDAD = 3;
  VALOR = 1234.25;
  FECHA = DATE '2016-02-29';
  SUSPEND;
END^
SET TERM ; ^
