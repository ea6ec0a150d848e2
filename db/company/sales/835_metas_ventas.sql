-- Vendors' sales goals (VENDEDOR_META) against their sales.
-- VENTAS_VENDEDOR (VENDEDOR, DESDE, HASTA): the vendor's sales of a period, the sum of the
-- BASE of its lines in LINEAS_VENTA (invoices less returns, annulled documents left out).
-- SUGIERE_METAS_VENTAS (VENDEDOR, DESDE, HASTA, BASE, CRECIMIENTO): one goal proposal dated
-- DESDE (the first day of the month it is for): BASE "M" the sales of the month before,
-- "T" the average of the three months before, "A" those of the same month a year before;
-- times (1 + CRECIMIENTO / 100), rounded to cents once, at the end.
-- REP_METAS_VENTAS (VENDINI, VENDFIN, DESDE, HASTA, SUCURSAL): per goal of the vendors of
-- the code range (SUCURSAL b <> 0: the vendors of b and of 0) dated in the range, its
-- amount, the vendor's sales of the goal's month, the goal's commission percentage and
-- that percentage of the sales in cents; by vendor and date.

SET TERM ^ ;

CREATE OR ALTER PROCEDURE VENTAS_VENDEDOR (VENDEDOR INTEGER, DESDE DATE, HASTA DATE)
RETURNS (VENTAS NUMERIC(18,2))
AS
BEGIN
  SELECT COALESCE(SUM(L.BASE), 0) FROM LINEAS_VENTA(:DESDE, :HASTA, 0) L WHERE L.VENDEDOR = :VENDEDOR
    INTO :VENTAS;
  SUSPEND;
END^

CREATE OR ALTER PROCEDURE SUGIERE_METAS_VENTAS (VENDEDOR INTEGER, DESDE DATE, HASTA DATE, BASE VARCHAR(1),
                                                CRECIMIENTO NUMERIC(15,4))
RETURNS (FECHA DATE, VENTAS NUMERIC(15,2))
AS
DECLARE VARIABLE INICIO DATE;
DECLARE VARIABLE FIN DATE;
DECLARE VARIABLE MESES INTEGER;
DECLARE VARIABLE SUMA NUMERIC(18,2);
BEGIN
  IF (DESDE IS NULL) THEN EXIT;
  -- The first day of the month of DESDE: the periods are whole months before it.
  FECHA = DATEADD(DAY, 1 - EXTRACT(DAY FROM DESDE), DESDE);
  BASE = UPPER(TRIM(COALESCE(BASE, '')));
  IF (BASE = 'M') THEN
  BEGIN
    INICIO = DATEADD(MONTH, -1, FECHA);
    FIN = FECHA - 1;
    MESES = 1;
  END
  ELSE IF (BASE = 'T') THEN
  BEGIN
    INICIO = DATEADD(MONTH, -3, FECHA);
    FIN = FECHA - 1;
    MESES = 3;
  END
  ELSE IF (BASE = 'A') THEN
  BEGIN
    INICIO = DATEADD(YEAR, -1, FECHA);
    FIN = DATEADD(MONTH, 1, INICIO) - 1;
    MESES = 1;
  END
  ELSE
    EXIT;
  SELECT V.VENTAS FROM VENTAS_VENDEDOR(:VENDEDOR, :INICIO, :FIN) V INTO :SUMA;
  -- One multiply-divide and one rounding: sum * (100 + growth) / (months * 100), the
  -- product held whole (a vendor of a hundred thousand million pesos a month too).
  VENTAS = CAST(MULTIPLIQUE_DIVIDA(COALESCE(SUMA, 0), 100 + COALESCE(CRECIMIENTO, 0), MESES * 100, 2)
                AS NUMERIC(15,2));
  SUSPEND;
END^

CREATE OR ALTER PROCEDURE REP_METAS_VENTAS (VENDINI INTEGER, VENDFIN INTEGER, DESDE DATE, HASTA DATE,
                                            SUCURSAL INTEGER)
RETURNS (
  CODVEND    INTEGER,
  NOMVEND    VARCHAR(60),
  FECHA      DATE,
  META       NUMERIC(15,2),
  VENTAS     NUMERIC(15,2),
  COMIPORC   NUMERIC(15,4),
  COMIMONTO  NUMERIC(15,2))
AS
DECLARE VARIABLE INICIO DATE;
DECLARE VARIABLE FIN DATE;
BEGIN
  FOR SELECT V.VEND_COD, V.VEND_NOMBRE, M.VEME_FECHA, COALESCE(M.VEME_META, 0), COALESCE(M.VEME_COMIPOR, 0)
        FROM VENDEDOR_META M JOIN VENDEDORES V ON V.VEND_COD = M.VEND_ID
       WHERE M.VEND_ID BETWEEN :VENDINI AND :VENDFIN
         AND M.VEME_FECHA BETWEEN :DESDE AND :HASTA
         AND (COALESCE(:SUCURSAL, 0) = 0 OR COALESCE(V.SUCU_ID, 0) IN (:SUCURSAL, 0))
       ORDER BY V.VEND_COD, M.VEME_FECHA
        INTO :CODVEND, :NOMVEND, :FECHA, :META, :COMIPORC
  DO
  BEGIN
    INICIO = DATEADD(DAY, 1 - EXTRACT(DAY FROM FECHA), FECHA);
    FIN = DATEADD(MONTH, 1, INICIO) - 1;
    SELECT S.VENTAS FROM VENTAS_VENDEDOR(:CODVEND, :INICIO, :FIN) S INTO :VENTAS;
    COMIMONTO = CAST(MULTIPLIQUE_DIVIDA(VENTAS, COMIPORC, 100, 2) AS NUMERIC(15,2));
    SUSPEND;
  END
END^

SET TERM ; ^
