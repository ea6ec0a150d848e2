-- Company database, master data: the procedures that answer the article services of the
-- program (validation, units and factors, stock, lots, minimum and maximum, costs).
--
-- Units: an article's base unit (ARTI_UNIDAD) has factor 1; every other unit is a
-- presentation in UNIDAD_ARTICULO with UNAR_FACCAN base units per presentation. Units
-- are compared exactly, as text.
--
-- Stock: the sum of the ledger's MVAR_CANT (base units) of the rows dated on or before
-- the date, read from the day balances the ledger's triggers keep (102); in another unit
-- it is divided by that unit's factor and rounded to four decimals, halves to the even
-- neighbour (DIVIDA_PAR). An empty or unknown unit counts as the base unit. A NULL date
-- means today.
--
-- Reservations and orders: the procedures RESERVADO, ORDENADO and PEDIDOS_PENDIENTES
-- (article, warehouse, date -> CANTIDAD in base units). They answer 0 here; the inventory subsystem (stock
-- reservations) and the purchase orders replace their bodies with CREATE OR ALTER,
-- keeping the signature.

SET TERM ^ ;

-- ==================================================================== rounding
-- DIVIDA_PAR (N, D): N / D rounded to four decimals, halves to the even neighbour;
-- NULL when D is 0 or either is NULL. Computed on the scaled integers, so no digit of the
-- exact quotient is lost before the rounding decision.
CREATE OR ALTER FUNCTION DIVIDA_PAR (N NUMERIC(18,4), D NUMERIC(18,4))
RETURNS NUMERIC(18,4)
AS
  DECLARE VARIABLE A BIGINT;
  DECLARE VARIABLE B BIGINT;
  DECLARE VARIABLE Q BIGINT;
  DECLARE VARIABLE R BIGINT;
BEGIN
  IF (N IS NULL OR D IS NULL OR D = 0) THEN
    RETURN NULL;
  A = CAST(N * 10000 AS BIGINT) * 10000;   -- N scaled by 10^8
  B = CAST(D * 10000 AS BIGINT);           -- D scaled by 10^4
  Q = A / B;                               -- truncated toward zero, scaled by 10^4
  R = ABS(A - Q * B);
  IF (2 * R > ABS(B) OR (2 * R = ABS(B) AND MOD(Q, 2) <> 0)) THEN
    Q = Q + SIGN(A) * SIGN(B);
  RETURN CAST(Q AS NUMERIC(18,4)) / 10000;
END^

-- REDONDEE_PAR (V, DECIMALES): V rounded to 0 to 4 decimals, halves to the even
-- neighbour. V carries up to eight decimals (a product of two four-decimal figures).
CREATE OR ALTER FUNCTION REDONDEE_PAR (V NUMERIC(18,8), DECIMALES SMALLINT)
RETURNS NUMERIC(18,4)
AS
  DECLARE VARIABLE ENTERO BIGINT;
  DECLARE VARIABLE A BIGINT;
  DECLARE VARIABLE U BIGINT;
  DECLARE VARIABLE Q BIGINT;
  DECLARE VARIABLE R BIGINT;
BEGIN
  IF (V IS NULL) THEN
    RETURN NULL;
  -- V scaled by 10^8, in two steps so that no intermediate NUMERIC(18,8) overflows
  ENTERO = CAST(TRUNC(V) AS BIGINT);
  A = ENTERO * 100000000 + CAST((V - ENTERO) * 100000000 AS BIGINT);
  U = CASE WHEN DECIMALES <= 0 THEN 100000000
           WHEN DECIMALES = 1 THEN 10000000
           WHEN DECIMALES = 2 THEN 1000000
           WHEN DECIMALES = 3 THEN 100000
           ELSE 10000 END;
  Q = A / U;
  R = ABS(A - Q * U);
  IF (2 * R > U OR (2 * R = U AND MOD(Q, 2) <> 0)) THEN
    Q = Q + SIGN(A);
  RETURN CAST(Q * (U / 10000) AS NUMERIC(18,4)) / 10000;
END^

-- PRODUCTO_ENTRE (X, Y, Z): X x Y / Z for whole X >= 0, Y >= 0, Z > 0, without forming the
-- product, as X x Y = (K x Y + Q0) x Z + R: K = X / Z truncated, Q0 = (X mod Z) x Y / Z
-- truncated (below Y), R the remainder (below Z). Every part fits 64 bits whatever the
-- operands; the whole quotient K x Y + Q0 is left to the caller, which may hold it apart.
CREATE OR ALTER PROCEDURE PRODUCTO_ENTRE (X BIGINT, Y BIGINT, Z BIGINT)
RETURNS (K BIGINT, Q0 BIGINT, R BIGINT)
AS
  DECLARE VARIABLE X0 BIGINT;
  DECLARE VARIABLE BIT BIGINT;
BEGIN
  K = X / Z;
  X0 = MOD(X, Z);
  IF (X0 = 0 OR Y = 0 OR X0 <= 9223372036854775807 / Y) THEN
  BEGIN
    Q0 = X0 * Y / Z;
    R = MOD(X0 * Y, Z);
    EXIT;
  END
  -- X0 x Y / Z (X0 < Z) is built over the bits of Y from the highest, doubling the quotient
  -- and remainder and adding X0 for each set bit, the remainder kept below Z by
  -- subtracting instead of adding past it.
  Q0 = 0;
  R = 0;
  BIT = 4611686018427387904;
  WHILE (BIT > Y) DO
    BIT = BIT / 2;
  WHILE (BIT > 0) DO
  BEGIN
    Q0 = Q0 * 2;
    IF (R >= Z - R) THEN
    BEGIN
      R = R - (Z - R);
      Q0 = Q0 + 1;
    END
    ELSE
      R = R + R;
    IF (Y >= BIT) THEN
    BEGIN
      Y = Y - BIT;
      IF (R >= Z - X0) THEN
      BEGIN
        R = R - (Z - X0);
        Q0 = Q0 + 1;
      END
      ELSE
        R = R + X0;
    END
    BIT = BIT / 2;
  END
END^

-- MULTIPLIQUE_DIVIDA (A, B, C, DECIMALES, PAR): A x B / C rounded to DECIMALES decimals (0
-- to 4), halves away from zero as ROUND and CAST do, or with PAR 1 to the even neighbour
-- as REDONDEE_PAR does; NULL when C is 0 or any is NULL. The engine
-- multiplies scaled numbers exactly in 64 bits with their scales added, so a product of
-- two amounts (or an amount and a rate or a quantity) overflows long before the result
-- would: 31,000,000.00 x 31,000,000.00 already does. Here the product is never formed
-- when it would not fit (PRODUCTO_ENTRE), so the result is exact for every A, B and C of
-- four decimals the engine holds, and only a result too large for NUMERIC(18,4) overflows
-- (a quotient just past the limit that rounds back within it is no overflow). Ordinary
-- figures take the direct product.
CREATE OR ALTER FUNCTION MULTIPLIQUE_DIVIDA (A NUMERIC(18,4), B NUMERIC(18,4), C NUMERIC(18,4), DECIMALES SMALLINT,
                                             PAR SMALLINT = 0)
RETURNS NUMERIC(18,4)
AS
  DECLARE VARIABLE X BIGINT;       -- |A|, |B|, |C| scaled by 10^4
  DECLARE VARIABLE Y BIGINT;
  DECLARE VARIABLE Z BIGINT;
  DECLARE VARIABLE SIGNO SMALLINT;
  DECLARE VARIABLE U BIGINT;       -- the kept place, in units of 10^-4
  DECLARE VARIABLE QU BIGINT;      -- X * Y / Z in whole kept places, truncated
  DECLARE VARIABLE RQ BIGINT;      -- the units of 10^-4 below them
  DECLARE VARIABLE R BIGINT;       -- the remainder below those, 0 <= R < Z
  DECLARE VARIABLE Q BIGINT;
  DECLARE VARIABLE K BIGINT;
  DECLARE VARIABLE Q0 BIGINT;
  DECLARE VARIABLE KR BIGINT;
  DECLARE VARIABLE YR BIGINT;
BEGIN
  IF (A IS NULL OR B IS NULL OR C IS NULL OR C = 0) THEN
    RETURN NULL;
  SIGNO = SIGN(A) * SIGN(B) * SIGN(C);
  IF (SIGNO = 0) THEN
    RETURN 0;
  A = ABS(A);
  B = ABS(B);
  C = ABS(C);
  -- The scaled integers in two steps, so that no NUMERIC(18,4) is scaled up and overflows.
  X = CAST(TRUNC(A) AS BIGINT) * 10000 + CAST((A - TRUNC(A)) * 10000 AS BIGINT);
  Y = CAST(TRUNC(B) AS BIGINT) * 10000 + CAST((B - TRUNC(B)) * 10000 AS BIGINT);
  Z = CAST(TRUNC(C) AS BIGINT) * 10000 + CAST((C - TRUNC(C)) * 10000 AS BIGINT);
  U = CASE WHEN DECIMALES <= 0 THEN 10000 WHEN DECIMALES = 1 THEN 1000 WHEN DECIMALES = 2 THEN 100
           WHEN DECIMALES = 3 THEN 10 ELSE 1 END;
  IF (X <= 9223372036854775807 / Y) THEN
  BEGIN
    Q = X * Y / Z;
    R = MOD(X * Y, Z);
    QU = Q / U;
    RQ = MOD(Q, U);
  END
  ELSE
  BEGIN
    -- The quotient K x Y + Q0 may pass the 64 bits by less than the half kept place its
    -- rounding takes off: it is held in kept places and the units below them, never whole.
    EXECUTE PROCEDURE PRODUCTO_ENTRE (X, Y, Z) RETURNING_VALUES :K, :Q0, :R;
    KR = MOD(K, U);
    YR = MOD(Y, U);
    RQ = MOD(KR * YR, U) + MOD(Q0, U);
    QU = (K / U) * Y + KR * (Y / U) + (KR * YR) / U + Q0 / U + RQ / U;
    RQ = MOD(RQ, U);
  END
  -- Rounded up when what is cut (RQ, and the remainder R / Z below it) is more than half a
  -- kept place, or exactly half (RQ = U / 2 and R = 0, or U = 1 and 2 R = Z) and the halves
  -- go away from zero or the kept part is odd.
  IF (IIF(U = 1, R > Z - R, 2 * RQ > U OR (2 * RQ = U AND R > 0))
      OR (IIF(U = 1, R = Z - R, 2 * RQ = U AND R = 0) AND (COALESCE(PAR, 0) = 0 OR MOD(QU, 2) <> 0))) THEN
    QU = QU + 1;
  Q = QU * U;
  RETURN SIGNO * (CAST(Q / 10000 AS NUMERIC(18,4)) + CAST(MOD(Q, 10000) AS NUMERIC(18,4)) / 10000);
END^

-- ==================================================================== validation
-- VALIDE_ARTICULO (CODIGO): a typed code. An article's own code first: TIPO "2",
-- DESCRIPCION and UNIDAD the article's description and base unit. Else a barcode: TIPO
-- "1", DESCRIPCION and UNIDAD the barcode's. Else TIPO "0" and the other columns NULL.
-- ID is the article's code; LOTE "L" when the article keeps stock by lots, else "N".
-- Always one row.
CREATE OR ALTER PROCEDURE VALIDE_ARTICULO (CODIGO VARCHAR(15))
RETURNS (
  TIPO         CHAR(1),
  DESCRIPCION  VARCHAR(60),
  UNIDAD       VARCHAR(8),
  ID           VARCHAR(15),
  LOTE         CHAR(1))
AS
  DECLARE VARIABLE EXISTENCIAS CHAR(1);
BEGIN
  TIPO = '0';
  DESCRIPCION = NULL;
  UNIDAD = NULL;
  ID = NULL;
  LOTE = NULL;
  SELECT ARTI_COD, ARTI_DES, ARTI_UNIDAD, ARTI_EXIST
    FROM ARTICULO
   WHERE ARTI_COD = :CODIGO
    INTO :ID, :DESCRIPCION, :UNIDAD, :EXISTENCIAS;
  IF (ID IS NOT NULL) THEN
    TIPO = '2';
  ELSE
  BEGIN
    SELECT B.ARTI_COD, B.COBA_DES, B.COBA_UNIDAD, A.ARTI_EXIST
      FROM BARRAS_ARTICULO B
      JOIN ARTICULO A ON A.ARTI_COD = B.ARTI_COD
     WHERE B.COBA_COD = :CODIGO
      INTO :ID, :DESCRIPCION, :UNIDAD, :EXISTENCIAS;
    IF (ID IS NOT NULL) THEN
      TIPO = '1';
  END
  IF (ID IS NOT NULL) THEN
    LOTE = CASE WHEN EXISTENCIAS = 'L' THEN 'L' ELSE 'N' END;
  SUSPEND;
END^

-- VALIDE_ARTICULOV (CODIGO): the sales windows' entry to the same validation.
CREATE OR ALTER PROCEDURE VALIDE_ARTICULOV (CODIGO VARCHAR(15))
RETURNS (
  TIPO         CHAR(1),
  DESCRIPCION  VARCHAR(60),
  UNIDAD       VARCHAR(8),
  ID           VARCHAR(15),
  LOTE         CHAR(1))
AS
BEGIN
  FOR SELECT TIPO, DESCRIPCION, UNIDAD, ID, LOTE FROM VALIDE_ARTICULO(:CODIGO)
      INTO :TIPO, :DESCRIPCION, :UNIDAD, :ID, :LOTE
  DO
    SUSPEND;
END^

-- ==================================================================== units
-- UNIDADES (ARTICULO): the base unit with factors 1 and 1, then the active presentations
-- by quantity factor (then by name). No rows for an unknown article.
CREATE OR ALTER PROCEDURE UNIDADES (ARTICULO VARCHAR(15))
RETURNS (
  UNIDAD  VARCHAR(8),
  FACCAN  NUMERIC(15,4),
  FACPRE  NUMERIC(15,4))
AS
  DECLARE VARIABLE BASE VARCHAR(8);
BEGIN
  SELECT ARTI_UNIDAD FROM ARTICULO WHERE ARTI_COD = :ARTICULO INTO :BASE;
  IF (BASE IS NULL) THEN
    EXIT;
  UNIDAD = BASE;
  FACCAN = 1;
  FACPRE = 1;
  SUSPEND;
  FOR SELECT UNAR_UNIDAD, UNAR_FACCAN, UNAR_FACPRE
        FROM UNIDAD_ARTICULO
       WHERE ARTI_COD = :ARTICULO
         AND COALESCE(UNAR_ACTIVA, 'S') = 'S'
         AND UNAR_UNIDAD <> :BASE
       ORDER BY UNAR_FACCAN, UNAR_UNIDAD
      INTO :UNIDAD, :FACCAN, :FACPRE
  DO
    SUSPEND;
END^

-- FACTOR_UNIDAD_CANT (ARTICULO, UNIDAD): base units in one UNIDAD. 1 for the base unit,
-- the presentation's UNAR_FACCAN otherwise (an inactive presentation still converts);
-- no row for a unit the article does not have, or an unknown article.
CREATE OR ALTER PROCEDURE FACTOR_UNIDAD_CANT (ARTICULO VARCHAR(15), UNIDAD VARCHAR(8))
RETURNS (FACTOR NUMERIC(15,4))
AS
  DECLARE VARIABLE BASE VARCHAR(8);
BEGIN
  SELECT ARTI_UNIDAD FROM ARTICULO WHERE ARTI_COD = :ARTICULO INTO :BASE;
  IF (BASE IS NULL) THEN
    EXIT;
  FACTOR = NULL;
  IF (UNIDAD = BASE) THEN
    FACTOR = 1;
  ELSE
    SELECT UNAR_FACCAN FROM UNIDAD_ARTICULO
     WHERE ARTI_COD = :ARTICULO AND UNAR_UNIDAD = :UNIDAD
      INTO :FACTOR;
  IF (FACTOR IS NOT NULL) THEN
    SUSPEND;
END^

-- FACTOR_UNIDAD_PRE (ARTICULO, UNIDAD): the price factor of a unit (UNAR_FACPRE), 1 for
-- the base unit; no row for an unknown unit or article.
CREATE OR ALTER PROCEDURE FACTOR_UNIDAD_PRE (ARTICULO VARCHAR(15), UNIDAD VARCHAR(8))
RETURNS (FACTOR NUMERIC(15,4))
AS
  DECLARE VARIABLE BASE VARCHAR(8);
BEGIN
  SELECT ARTI_UNIDAD FROM ARTICULO WHERE ARTI_COD = :ARTICULO INTO :BASE;
  IF (BASE IS NULL) THEN
    EXIT;
  FACTOR = NULL;
  IF (UNIDAD = BASE) THEN
    FACTOR = 1;
  ELSE
    SELECT UNAR_FACPRE FROM UNIDAD_ARTICULO
     WHERE ARTI_COD = :ARTICULO AND UNAR_UNIDAD = :UNIDAD
      INTO :FACTOR;
  IF (FACTOR IS NOT NULL) THEN
    SUSPEND;
END^

-- ==================================================================== stock
-- SALDO_INVENTARIO (ARTICULO, BODEGA, FECHA): the stock in base units at the date
-- (0 without movements). One row.
CREATE OR ALTER PROCEDURE SALDO_INVENTARIO (ARTICULO VARCHAR(15), BODEGA VARCHAR(2), FECHA DATE)
RETURNS (SALDO NUMERIC(18,4))
AS
BEGIN
  FECHA = COALESCE(FECHA, CURRENT_DATE);
  SALDO = 0;
  SELECT FIRST 1 SBDI_SALDO FROM SALDO_BODEGA_DIA
   WHERE ARTI_COD = :ARTICULO AND BODE_COD = :BODEGA AND SBDI_FECHA <= :FECHA
   ORDER BY ARTI_COD DESC, BODE_COD DESC, SBDI_FECHA DESC
    INTO :SALDO;
  SUSPEND;
END^

-- EXISTENCIA_TOTAL (ARTICULO, FECHA): the stock in base units at the date over every
-- warehouse (0 without movements; a NULL date: today).
CREATE OR ALTER FUNCTION EXISTENCIA_TOTAL (ARTICULO VARCHAR(15), FECHA DATE)
RETURNS NUMERIC(18,4)
AS
  DECLARE VARIABLE SALDO NUMERIC(18,4) = 0;
BEGIN
  FECHA = COALESCE(FECHA, CURRENT_DATE);
  SELECT FIRST 1 SADI_SALDO FROM SALDO_ARTICULO_DIA
   WHERE ARTI_COD = :ARTICULO AND SADI_FECHA <= :FECHA
   ORDER BY ARTI_COD DESC, SADI_FECHA DESC
    INTO :SALDO;
  RETURN SALDO;
END^

-- ==================================================================== lots
-- The balance of a lot is the sum of its ledger rows in the warehouse (all dates).

-- LISTA_LOTES (ARTICULO, BODEGA, CANTIDAD): the lots of the article in the warehouse
-- whose balance is above 0 and reaches CANTIDAD (base units), earliest expiry first,
-- lots without expiry last, then by lot.
CREATE OR ALTER PROCEDURE LISTA_LOTES (ARTICULO VARCHAR(15), BODEGA VARCHAR(2), CANTIDAD NUMERIC(18,4))
RETURNS (
  LOTE   VARCHAR(15),
  SALDO  NUMERIC(18,4),
  VENCE  DATE)
AS
BEGIN
  CANTIDAD = COALESCE(CANTIDAD, 0);
  FOR SELECT M.MVAR_LOTE, SUM(M.MVAR_CANT), L.LOTE_VENCE
        FROM MOVIMIENTO_ARTICULO M
        LEFT JOIN LOTES L ON L.ARTI_COD = M.ARTI_COD AND L.LOTE_NRO = M.MVAR_LOTE
       WHERE M.ARTI_COD = :ARTICULO AND M.BODE_COD = :BODEGA AND M.MVAR_LOTE IS NOT NULL
       GROUP BY M.MVAR_LOTE, L.LOTE_VENCE
      HAVING SUM(M.MVAR_CANT) > 0 AND SUM(M.MVAR_CANT) >= :CANTIDAD
       ORDER BY L.LOTE_VENCE NULLS LAST, M.MVAR_LOTE
      INTO :LOTE, :SALDO, :VENCE
  DO
    SUSPEND;
END^

-- SELECCIONE_LOTE (ARTICULO, BODEGA, CANTIDAD): the lot an exit of CANTIDAD base units
-- takes: the first of LISTA_LOTES, else an empty text. Always one row.
CREATE OR ALTER PROCEDURE SELECCIONE_LOTE (ARTICULO VARCHAR(15), BODEGA VARCHAR(2), CANTIDAD NUMERIC(18,4))
RETURNS (LOTE VARCHAR(15))
AS
BEGIN
  LOTE = '';
  SELECT FIRST 1 LOTE FROM LISTA_LOTES(:ARTICULO, :BODEGA, :CANTIDAD) INTO :LOTE;
  LOTE = COALESCE(LOTE, '');
  SUSPEND;
END^

-- FECHAS_ANTERIORES_LOTE (ARTICULO, BODEGA): the earliest-expiring lot that still has a
-- balance (lots without expiry last), with that balance. No row when no lot has one.
CREATE OR ALTER PROCEDURE FECHAS_ANTERIORES_LOTE (ARTICULO VARCHAR(15), BODEGA VARCHAR(2))
RETURNS (
  LOTE   VARCHAR(15),
  SALDO  NUMERIC(18,4))
AS
BEGIN
  FOR SELECT FIRST 1 LOTE, SALDO FROM LISTA_LOTES(:ARTICULO, :BODEGA, 0)
      INTO :LOTE, :SALDO
  DO
    SUSPEND;
END^

-- SALDO_LOTE (ARTICULO, BODEGA, LOTE): the lot's balance in the warehouse (0 without
-- movements). One row.
CREATE OR ALTER PROCEDURE SALDO_LOTE (ARTICULO VARCHAR(15), BODEGA VARCHAR(2), LOTE VARCHAR(15))
RETURNS (SALDO NUMERIC(18,4))
AS
BEGIN
  SELECT COALESCE(SUM(MVAR_CANT), 0)
    FROM MOVIMIENTO_ARTICULO
   WHERE ARTI_COD = :ARTICULO AND BODE_COD = :BODEGA AND MVAR_LOTE = :LOTE
    INTO :SALDO;
  SUSPEND;
END^

-- ==================================================================== minimum and maximum
-- MINIMO_ARTICULO (ARTICULO, FECHA, BODEGA): the minimum stock in base units: the
-- warehouse's stand minimum when above 0, else the article's ARTI_MIN, else 0. One row.
CREATE OR ALTER PROCEDURE MINIMO_ARTICULO (ARTICULO VARCHAR(15), FECHA DATE, BODEGA VARCHAR(2))
RETURNS (MINIMO NUMERIC(18,4))
AS
  DECLARE VARIABLE DEL_STAND NUMERIC(15,4);
  DECLARE VARIABLE DEL_ARTICULO NUMERIC(15,4);
BEGIN
  DEL_STAND = (SELECT FIRST 1 STAND_MIN FROM STANDS WHERE ARTI_COD = :ARTICULO AND STAND_BODEGA = :BODEGA);
  DEL_ARTICULO = (SELECT ARTI_MIN FROM ARTICULO WHERE ARTI_COD = :ARTICULO);
  IF (DEL_STAND > 0) THEN
    MINIMO = DEL_STAND;
  ELSE
    MINIMO = COALESCE(DEL_ARTICULO, 0);
  SUSPEND;
END^

-- MAXIMO_ARTICULO (ARTICULO, FECHA, BODEGA, CANTIDAD): EXCESO = the stock at the date +
-- CANTIDAD - the maximum (base units), the maximum being the stand's when above 0, else
-- the article's ARTI_MAX. 0 when there is no maximum (empty or 0). One row.
CREATE OR ALTER PROCEDURE MAXIMO_ARTICULO (ARTICULO VARCHAR(15), FECHA DATE, BODEGA VARCHAR(2),
                                          CANTIDAD NUMERIC(18,4))
RETURNS (EXCESO NUMERIC(18,4))
AS
  DECLARE VARIABLE MAXIMO NUMERIC(15,4);
  DECLARE VARIABLE DEL_ARTICULO NUMERIC(15,4);
  DECLARE VARIABLE SALDO NUMERIC(18,4);
BEGIN
  FECHA = COALESCE(FECHA, CURRENT_DATE);
  MAXIMO = (SELECT FIRST 1 STAND_MAX FROM STANDS WHERE ARTI_COD = :ARTICULO AND STAND_BODEGA = :BODEGA);
  IF (MAXIMO IS NULL OR MAXIMO <= 0) THEN
  BEGIN
    DEL_ARTICULO = (SELECT ARTI_MAX FROM ARTICULO WHERE ARTI_COD = :ARTICULO);
    MAXIMO = DEL_ARTICULO;
  END
  EXCESO = 0;
  IF (MAXIMO > 0) THEN
  BEGIN
    SELECT SALDO FROM SALDO_INVENTARIO(:ARTICULO, :BODEGA, :FECHA) INTO :SALDO;
    EXCESO = SALDO + COALESCE(CANTIDAD, 0) - MAXIMO;
  END
  SUSPEND;
END^

-- ==================================================================== costs
-- Entries are ledger rows with a positive quantity and a cost other than 0; rows on the
-- same date follow their order of writing (MVAR_CONS). Both figures are read from the
-- article's day balance on or before the date (SALDO_ARTICULO_DIA). Costs come back for
-- one UNIDAD (the base unit's cost times the unit's factor), with 2 decimals, halves to
-- even; 0 without entries.

-- ULTIMO_COSTO (ARTICULO, FECHA, UNIDAD): the cost of the latest entry on or before the
-- date, in any warehouse. One row.
CREATE OR ALTER PROCEDURE ULTIMO_COSTO (ARTICULO VARCHAR(15), FECHA DATE, UNIDAD VARCHAR(8))
RETURNS (UCOSTO NUMERIC(15,2))
AS
  DECLARE VARIABLE COSTO NUMERIC(15,4);
  DECLARE VARIABLE FACTOR NUMERIC(15,4);
BEGIN
  FECHA = COALESCE(FECHA, CURRENT_DATE);
  FACTOR = 1;
  SELECT FACTOR FROM FACTOR_UNIDAD_CANT(:ARTICULO, :UNIDAD) INTO :FACTOR;
  COSTO = NULL;
  SELECT FIRST 1 SADI_ULTCOSTO FROM SALDO_ARTICULO_DIA
   WHERE ARTI_COD = :ARTICULO AND SADI_FECHA <= :FECHA
   ORDER BY ARTI_COD DESC, SADI_FECHA DESC
    INTO :COSTO;
  UCOSTO = MULTIPLIQUE_DIVIDA(COALESCE(COSTO, 0), FACTOR, 1, 2, 1);
  SUSPEND;
END^

-- COSTO_PROMEDIO_UNIDAD (ARTICULO, FECHA, UNIDAD): the moving average cost at the date
-- over every warehouse. Walking the ledger in order, an entry of q at cost c while the
-- stock is s and the average a makes the average (s * a + q * c) / (s + q), or c itself
-- when s is 0 or less (PROMEDIO_MOVIL); exits, and entries at cost 0 (goods moved between
-- warehouses, counts without a cost), change the stock, not the average. One row.
CREATE OR ALTER PROCEDURE COSTO_PROMEDIO_UNIDAD (ARTICULO VARCHAR(15), FECHA DATE, UNIDAD VARCHAR(8))
RETURNS (COSTO NUMERIC(15,2))
AS
  DECLARE VARIABLE PROMEDIO DOUBLE PRECISION;
  DECLARE VARIABLE FACTOR NUMERIC(15,4);
BEGIN
  FECHA = COALESCE(FECHA, CURRENT_DATE);
  FACTOR = 1;
  SELECT FACTOR FROM FACTOR_UNIDAD_CANT(:ARTICULO, :UNIDAD) INTO :FACTOR;
  PROMEDIO = 0;
  SELECT FIRST 1 SADI_PROMEDIO FROM SALDO_ARTICULO_DIA
   WHERE ARTI_COD = :ARTICULO AND SADI_FECHA <= :FECHA
   ORDER BY ARTI_COD DESC, SADI_FECHA DESC
    INTO :PROMEDIO;
  COSTO = REDONDEE_PAR(CAST(PROMEDIO * FACTOR AS NUMERIC(18,8)), 2);
  SUSPEND;
END^

SET TERM ; ^
