-- Company database, purchasing: the selectable procedures behind the purchase order
-- search and the cost before a date shown by the purchase invoice consultation.

SET TERM ^ ;

-- BUSQUEDA_ORDENES_COMPRA (SUCURSAL): every purchase order with its supplier's name; a
-- branch other than 0 keeps the orders of the type-23 prefixes of that branch and of
-- branch 0. CANT is the base quantity still pending for invoices (0 for an annulled or a
-- discharged order); ESTADO "D" for a discharged order (ORDC_VALIDEZ -1), "T" when
-- nothing is pending any more, else "P"; IDEST is the order's state (ORDC_ESTADO).
CREATE OR ALTER PROCEDURE BUSQUEDA_ORDENES_COMPRA (SUCURSAL INTEGER)
RETURNS (
  ORDC_ID        INTEGER,
  PREF_PRE       VARCHAR(4),
  ORDC_NUMERO    VARCHAR(6),
  ORDC_NEGOCIO   VARCHAR(8),
  ORDC_FECHA     DATE,
  ORDC_FECLLEGA  DATE,
  ORDC_FECPAGO   DATE,
  ORDC_VENCE     DATE,
  TERC_NIT       VARCHAR(20),
  TERC_NOM       VARCHAR(60),
  ORDC_IVAMONTO  NUMERIC(15,2),
  ORDC_TOTAL     NUMERIC(15,2),
  ESTADO         CHAR(1),
  ORDC_APROBADO  CHAR(1),
  ORDC_ANULADO   CHAR(1),
  CANT           NUMERIC(15,2),
  IDEST          INTEGER)
AS
  DECLARE VARIABLE VALIDEZ INTEGER;
BEGIN
  FOR SELECT O.ORDC_ID, O.PREF_PRE, O.ORDC_NUMERO, O.ORDC_NEGOCIO, O.ORDC_FECHA, O.ORDC_FECLLEGA, O.ORDC_FECPAGO,
             O.ORDC_VENCE, O.TERC_NIT, T.TERC_NOM, O.ORDC_IVAMONTO, O.ORDC_TOTAL, O.ORDC_APROBADO, O.ORDC_ANULADO,
             O.ORDC_ESTADO, O.ORDC_VALIDEZ
        FROM ORDENES_COMPRA O
        LEFT JOIN TERCEROS T ON T.TERC_NIT = O.TERC_NIT
       WHERE COALESCE(:SUCURSAL, 0) = 0
          OR EXISTS (SELECT 1 FROM PREFIJOS P
                      WHERE P.TIDO_COD = 23 AND P.PREF_PRE = O.PREF_PRE AND P.SUCU_ID IN (:SUCURSAL, 0))
        INTO :ORDC_ID, :PREF_PRE, :ORDC_NUMERO, :ORDC_NEGOCIO, :ORDC_FECHA, :ORDC_FECLLEGA, :ORDC_FECPAGO,
             :ORDC_VENCE, :TERC_NIT, :TERC_NOM, :ORDC_IVAMONTO, :ORDC_TOTAL, :ORDC_APROBADO, :ORDC_ANULADO,
             :IDEST, :VALIDEZ
  DO
  BEGIN
    CANT = 0;
    SELECT COALESCE(SUM(CANT * FACTOR), 0) FROM PENDIENTES_DOCUMENTO (23, 21, :ORDC_ID) INTO :CANT;
    IF (VALIDEZ = -1) THEN
      ESTADO = 'D';
    ELSE IF (CANT = 0) THEN
      ESTADO = 'T';
    ELSE
      ESTADO = 'P';
    SUSPEND;
  END
END^

SET TERM ; ^

-- The purchase order search and consultation's settings, with the values a new company
-- starts with: unapproved orders are not printed; the chief buyer approves orders below
-- the limit (0: only an administrator approves).
UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
VALUES ('COMPRAS', 'ORDENES', 'PERMITIR IMPRIMIR ORDENES DE COMPRA SIN CONFIRMAR', 'NO') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD);

UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
VALUES ('COMPRAS', 'ORDENES', 'MONTO MAXIMO DE ORDEN DE COMPRA APROBADA POR JEFE DE COMPRAS', '0') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD);

COMMIT;
