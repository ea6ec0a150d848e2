-- Company database, inventory: the stock query's procedures. The stock of an article per
-- warehouse with its reservations, orders, month's exits, last purchase and suggested
-- quantity, read from the day balances the ledger keeps (SALDO_BODEGA_DIA,
-- SALDO_ARTICULO_DIA in 102); the lots and the third parties holding the stock of an
-- article in a warehouse, summed from the ledger.

SET TERM ^ ;

-- ==================================================================== lots
-- SALDO_LOTE_FECHA (ARTICULO, BODEGA, LOTE, FECHA): the lot's balance in the warehouse at
-- the date in base units (0 without movements; a NULL date: today). One row.
CREATE OR ALTER PROCEDURE SALDO_LOTE_FECHA (ARTICULO VARCHAR(15), BODEGA VARCHAR(2), LOTE VARCHAR(15), FECHA DATE)
RETURNS (SALDO NUMERIC(18,4))
AS
BEGIN
  FECHA = COALESCE(FECHA, CURRENT_DATE);
  SELECT COALESCE(SUM(MVAR_CANT), 0)
    FROM MOVIMIENTO_ARTICULO
   WHERE ARTI_COD = :ARTICULO AND BODE_COD = :BODEGA AND MVAR_FECHA <= :FECHA AND MVAR_LOTE = :LOTE
    INTO :SALDO;
  SUSPEND;
END^

-- SALDO_LOTES_FECHA (ARTICULO, BODEGA, FECHA): the lots of the article in the warehouse
-- whose balance at the date is not 0, earliest expiry first (lots without expiry last),
-- then by lot.
CREATE OR ALTER PROCEDURE SALDO_LOTES_FECHA (ARTICULO VARCHAR(15), BODEGA VARCHAR(2), FECHA DATE)
RETURNS (
  LOTE   VARCHAR(15),
  SALDO  NUMERIC(18,4),
  VENCE  DATE)
AS
BEGIN
  FECHA = COALESCE(FECHA, CURRENT_DATE);
  FOR SELECT M.MVAR_LOTE, SUM(M.MVAR_CANT), L.LOTE_VENCE
        FROM MOVIMIENTO_ARTICULO M
        LEFT JOIN LOTES L ON L.ARTI_COD = M.ARTI_COD AND L.LOTE_NRO = M.MVAR_LOTE
       WHERE M.ARTI_COD = :ARTICULO AND M.BODE_COD = :BODEGA AND M.MVAR_FECHA <= :FECHA
         AND M.MVAR_LOTE IS NOT NULL
       GROUP BY M.MVAR_LOTE, L.LOTE_VENCE
      HAVING SUM(M.MVAR_CANT) <> 0
       ORDER BY L.LOTE_VENCE NULLS LAST, M.MVAR_LOTE
      INTO :LOTE, :SALDO, :VENCE
  DO
    SUSPEND;
END^

-- ==================================================================== third parties
-- SALDO_TERCEROS_FECHA (ARTICULO, BODEGA, FECHA): the stock of the article in the
-- warehouse at the date by the third party its ledger rows name (TERC_NIT), those whose
-- balance is not 0, by NIT.
CREATE OR ALTER PROCEDURE SALDO_TERCEROS_FECHA (ARTICULO VARCHAR(15), BODEGA VARCHAR(2), FECHA DATE)
RETURNS (
  NIT     VARCHAR(20),
  NOMBRE  VARCHAR(60),
  SALDO   NUMERIC(18,4))
AS
BEGIN
  FECHA = COALESCE(FECHA, CURRENT_DATE);
  FOR SELECT M.TERC_NIT, SUM(M.MVAR_CANT)
        FROM MOVIMIENTO_ARTICULO M
       WHERE M.ARTI_COD = :ARTICULO AND M.BODE_COD = :BODEGA AND M.MVAR_FECHA <= :FECHA
         AND M.TERC_NIT IS NOT NULL
       GROUP BY M.TERC_NIT
      HAVING SUM(M.MVAR_CANT) <> 0
       ORDER BY M.TERC_NIT
      INTO :NIT, :SALDO
  DO
  BEGIN
    NOMBRE = (SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = :NIT);
    SUSPEND;
  END
END^

-- ==================================================================== stock per warehouse
-- EXISTENCIAS_COMPRAS (ARTICULO, FECHA, UNIDAD): one row per active warehouse (an
-- inactive one only while it holds stock), by code, for the stock query. Quantities in
-- UNIDAD (divided by its factor, four decimals, halves to even; a unit the article does not
-- have counts as the base unit):
--   EXISTENCIA  the stock at the date; RESERVADO and ORDENADO from their procedures;
--   PROMEDIO    the article's moving average cost of one UNIDAD at the date;
--   VENTAMES    the exits of the date's month up to the date;
--   FECHACMP    the latest day on or before the date with purchases (types 21, 22) into
--               the warehouse, CANTCMP that day's purchases;
--   DIAS        the article's days of stock to keep (ARTI_DIAS);
--   SUGERIDO    what to order to cover DIAS days at the pace of the 30 days up to the
--               date: exits of those days / 30 * DIAS - (EXISTENCIA - RESERVADO +
--               ORDENADO), 0 when that is not above 0.
-- Each warehouse is three steps on SALDO_BODEGA_DIA's key: the date, the month's eve and
-- 30 days back. No rows for an unknown article.
CREATE OR ALTER PROCEDURE EXISTENCIAS_COMPRAS (ARTICULO VARCHAR(15), FECHA DATE, UNIDAD VARCHAR(8))
RETURNS (
  SUCURSAL    VARCHAR(60),
  BODEGA      VARCHAR(2),
  NOMBOD      VARCHAR(30),
  STAND       VARCHAR(20),
  EXISTENCIA  NUMERIC(18,4),
  RESERVADO   NUMERIC(18,4),
  ORDENADO    NUMERIC(18,4),
  PROMEDIO    NUMERIC(18,4),
  VENTAMES    NUMERIC(18,4),
  FECHACMP    DATE,
  CANTCMP     NUMERIC(18,4),
  DIAS        INTEGER,
  SUGERIDO    NUMERIC(18,4))
AS
  DECLARE VARIABLE FACTOR NUMERIC(15,4);
  DECLARE VARIABLE ACTIVA CHAR(1);
  DECLARE VARIABLE SUCU INTEGER;
  DECLARE VARIABLE SALDO NUMERIC(18,4);
  DECLARE VARIABLE SALACUM NUMERIC(18,4);
  DECLARE VARIABLE SALMES NUMERIC(18,4);
  DECLARE VARIABLE SAL30 NUMERIC(18,4);
  DECLARE VARIABLE RESERVA NUMERIC(18,4);
  DECLARE VARIABLE ORDEN NUMERIC(18,4);
  DECLARE VARIABLE COMPRA NUMERIC(18,4);
  DECLARE VARIABLE RITMO NUMERIC(18,4);
  DECLARE VARIABLE FALTA NUMERIC(18,4);
  DECLARE VARIABLE MES DATE;
BEGIN
  FECHA = COALESCE(FECHA, CURRENT_DATE);
  DIAS = NULL;
  SELECT COALESCE(ARTI_DIAS, 0) FROM ARTICULO WHERE ARTI_COD = :ARTICULO INTO :DIAS;
  IF (DIAS IS NULL) THEN
    EXIT;
  FACTOR = 1;
  SELECT FACTOR FROM FACTOR_UNIDAD_CANT(:ARTICULO, :UNIDAD) INTO :FACTOR;
  SELECT COSTO FROM COSTO_PROMEDIO_UNIDAD(:ARTICULO, :FECHA, :UNIDAD) INTO :PROMEDIO;
  MES = FECHA - EXTRACT(DAY FROM FECHA);   -- the eve of the month's first day

  FOR SELECT B.BODE_COD, B.BODE_NOM, COALESCE(B.BODE_ACTIVA, 'S'), B.SUCU_ID
        FROM BODEGA B
       ORDER BY B.BODE_COD
      INTO :BODEGA, :NOMBOD, :ACTIVA, :SUCU
  DO
  BEGIN
    SALDO = 0;
    SALACUM = 0;
    FECHACMP = NULL;
    COMPRA = NULL;
    SELECT FIRST 1 SBDI_SALDO, SBDI_SALACUM, SBDI_ULTCOMPRA, SBDI_CANTCOMPRA
      FROM SALDO_BODEGA_DIA
     WHERE ARTI_COD = :ARTICULO AND BODE_COD = :BODEGA AND SBDI_FECHA <= :FECHA
     ORDER BY ARTI_COD DESC, BODE_COD DESC, SBDI_FECHA DESC
      INTO :SALDO, :SALACUM, :FECHACMP, :COMPRA;
    IF (ACTIVA = 'S' OR SALDO <> 0) THEN
    BEGIN
      SALMES = 0;
      SAL30 = 0;
      IF (SALACUM <> 0) THEN
      BEGIN
        SELECT FIRST 1 SBDI_SALACUM FROM SALDO_BODEGA_DIA
         WHERE ARTI_COD = :ARTICULO AND BODE_COD = :BODEGA AND SBDI_FECHA <= :MES
         ORDER BY ARTI_COD DESC, BODE_COD DESC, SBDI_FECHA DESC
          INTO :SALMES;
        SELECT FIRST 1 SBDI_SALACUM FROM SALDO_BODEGA_DIA
         WHERE ARTI_COD = :ARTICULO AND BODE_COD = :BODEGA AND SBDI_FECHA <= :FECHA - 30
         ORDER BY ARTI_COD DESC, BODE_COD DESC, SBDI_FECHA DESC
          INTO :SAL30;
      END
      RESERVA = 0;
      SELECT CANTIDAD FROM RESERVADO(:ARTICULO, :BODEGA, :FECHA) INTO :RESERVA;
      RESERVA = COALESCE(RESERVA, 0);
      ORDEN = 0;
      SELECT CANTIDAD FROM ORDENADO(:ARTICULO, :BODEGA, :FECHA) INTO :ORDEN;
      ORDEN = COALESCE(ORDEN, 0);
      RITMO = (SALACUM - SAL30) / 30;
      FALTA = RITMO * DIAS - (SALDO - RESERVA + ORDEN);
      SUGERIDO = DIVIDA_PAR(IIF(FALTA > 0, FALTA, 0), FACTOR);
      EXISTENCIA = DIVIDA_PAR(SALDO, FACTOR);
      RESERVADO = DIVIDA_PAR(RESERVA, FACTOR);
      ORDENADO = DIVIDA_PAR(ORDEN, FACTOR);
      VENTAMES = DIVIDA_PAR(SALACUM - SALMES, FACTOR);
      CANTCMP = DIVIDA_PAR(COMPRA, FACTOR);
      SUCURSAL = (SELECT SUCU_NOMBRE FROM SUCURSALES WHERE SUCU_ID = :SUCU);
      STAND = (SELECT STAND_COD FROM STANDS WHERE ARTI_COD = :ARTICULO AND STAND_BODEGA = :BODEGA);
      SUSPEND;
    END
  END
END^

SET TERM ; ^
