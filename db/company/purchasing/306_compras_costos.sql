-- Company database, purchasing: the cost of one base unit of a purchase line, and the
-- supplier costs (PROVEEDOR_ARTICULO, read by COSTO_PROVEEDOR) that invoices, deliveries,
-- orders and quotations saved with *_ACTCOSPROV "S" leave (their line triggers call
-- ACTUALICE_COSTO_PROVEEDOR), and take back when they are annulled or deleted.

-- COSTO_PROVEEDOR_DOCUMENTO: what a purchase document's save did to one supplier article's
-- cost, so that annulling the document can undo it. One row per document (TIDO_COD,
-- CPDO_IDDOC) and supplier article, in the order they were written (CPDO_ID): the row of
-- PROVEEDOR_ARTICULO as the document found it (CPDO_EXISTIA "N" when the document added
-- it; CPDO_COSTOANT, CPDO_FECHAANT) and as the document left it (CPDO_COSTO, CPDO_FECHA).
-- Written by ACTUALICE_COSTO_PROVEEDOR; read and removed by DESHAGA_COSTO_PROVEEDOR when
-- the document is annulled or deleted.
CREATE TABLE COSTO_PROVEEDOR_DOCUMENTO (
  CPDO_ID        INTEGER NOT NULL,
  TIDO_COD       INTEGER NOT NULL,
  CPDO_IDDOC     INTEGER NOT NULL,
  TERC_NIT       VARCHAR(20) NOT NULL,
  ARTI_COD       VARCHAR(15) NOT NULL,
  CPDO_EXISTIA   CHAR(1) NOT NULL,
  CPDO_COSTOANT  NUMERIC(15,2),
  CPDO_FECHAANT  DATE,
  CPDO_COSTO     NUMERIC(15,2),
  CPDO_FECHA     DATE,
  CONSTRAINT PK_COSTO_PROVEEDOR_DOCUMENTO PRIMARY KEY (CPDO_ID),
  CONSTRAINT UQ_COSTO_PROVEEDOR_DOCUMENTO UNIQUE (TIDO_COD, CPDO_IDDOC, TERC_NIT, ARTI_COD)
);
CREATE INDEX IX_COSTO_PROVEEDOR_DOC_ART ON COSTO_PROVEEDOR_DOCUMENTO (TERC_NIT, ARTI_COD, CPDO_ID);

CREATE GENERATOR GEN_COSTO_PROVEEDOR_DOCUMENTO;

SET TERM ^ ;

-- The cost of one base unit of a purchase line: the unit price less its discount
-- percentage; when the document's prices include taxes, less one unit's share of the
-- line's consumption tax (CONSUMO is the whole line's: per base unit x quantity x factor,
-- so a unit carries CONSUMO / CANTIDAD) and then the VAT; divided by the line's factor.
-- Four decimals, the exact value rounded once, halves away from zero. A line without
-- quantity (0 or NULL) has no consumption to share: a unit then carries CONSUMO whole.
-- Invoices, returns, supplier deliveries, orders and quotations price their lines here.
--
-- Every figure is taken as a whole number of its own unit (price and consumption in cents,
-- percentages in hundredths, quantity in ten-thousandths, factor in 10^-8), so in
-- ten-thousandths the cost is
--   A - B = PRECIO x K x 10^10 / (W x F) - CONSUMO x 10^18 / (Q x W x F)
-- (K = 100 - discount %, W = 100 + VAT % or 100 without taxes included, B nothing then).
-- A and B are divided out exactly (PRODUCTO_ENTRE) into whole parts and remainders, and
-- the remainders decide the last place.
CREATE OR ALTER PROCEDURE COSTO_LINEA_COMPRA (
  PRUNIT    NUMERIC(15,2),
  DTOPORC   NUMERIC(15,2),
  IVAPORC   NUMERIC(15,2),
  CONSUMO   NUMERIC(15,2),
  FACTOR    NUMERIC(15,8),
  INCLUIDOS CHAR(1),
  CANTIDAD  NUMERIC(15,4) = NULL)
RETURNS (COSTO NUMERIC(15,4))
AS
  DECLARE VARIABLE PR BIGINT;   -- price, cents
  DECLARE VARIABLE K BIGINT;    -- 100 - discount %, hundredths
  DECLARE VARIABLE C BIGINT;    -- consumption, cents
  DECLARE VARIABLE Q BIGINT;    -- quantity, ten-thousandths, above 0
  DECLARE VARIABLE W BIGINT;    -- 100 + VAT %, hundredths
  DECLARE VARIABLE F BIGINT;    -- factor, 10^-8
  DECLARE VARIABLE E INTEGER;   -- powers of ten taken out of W x F
  DECLARE VARIABLE Z BIGINT;    -- W x F without them
  DECLARE VARIABLE QA BIGINT;   -- A = QA + RA / Z
  DECLARE VARIABLE RA BIGINT;
  DECLARE VARIABLE QB BIGINT;   -- B = QB + RB2 / second divisor + RB1 / (Q x Z)
  DECLARE VARIABLE RB1 BIGINT;
  DECLARE VARIABLE RB2 BIGINT;
  DECLARE VARIABLE D BIGINT;    -- A - B = D + (E1 x N + E0) / (M x N), 0 <= E1 < M, 0 <= E0 < N
  DECLARE VARIABLE E1 BIGINT;
  DECLARE VARIABLE E0 BIGINT;
  DECLARE VARIABLE M BIGINT;
  DECLARE VARIABLE N BIGINT;
  DECLARE VARIABLE G BIGINT;
  DECLARE VARIABLE CMP SMALLINT;
  -- X x Y / Z for any whole X, Y >= 0, Z > 0: the quotient rounded down and the remainder
  -- (0 <= R < Z).
  DECLARE PROCEDURE PISO (X BIGINT, Y BIGINT, Z BIGINT) RETURNS (Q BIGINT, R BIGINT)
  AS
    DECLARE VARIABLE K BIGINT;
    DECLARE VARIABLE Q0 BIGINT;
  BEGIN
    EXECUTE PROCEDURE PRODUCTO_ENTRE (ABS(X), Y, Z) RETURNING_VALUES :K, :Q0, :R;
    Q = K * Y + Q0;
    IF (X < 0) THEN
    BEGIN
      Q = -Q;
      IF (R > 0) THEN
      BEGIN
        Q = Q - 1;
        R = Z - R;
      END
    END
  END
BEGIN
  -- Each figure as a whole number, its integer part and fraction apart where scaling it
  -- up whole could pass the 64 bits.
  PR = CAST(COALESCE(PRUNIT, 0) * 100 AS BIGINT);
  K = 10000 - CAST(COALESCE(DTOPORC, 0) * 100 AS BIGINT);
  F = CAST(TRUNC(COALESCE(FACTOR, 0)) AS BIGINT) * 100000000
      + CAST((COALESCE(FACTOR, 0) - TRUNC(COALESCE(FACTOR, 0))) * 100000000 AS BIGINT);
  IF (F = 0) THEN
    F = 100000000;
  W = 10000;
  C = 0;
  Q = 10000;
  IF (INCLUIDOS = 'S') THEN
  BEGIN
    W = 10000 + CAST(COALESCE(IVAPORC, 0) * 100 AS BIGINT);
    C = CAST(COALESCE(CONSUMO, 0) * 100 AS BIGINT);
    IF (COALESCE(CANTIDAD, 0) <> 0) THEN
      Q = CAST(TRUNC(CANTIDAD) AS BIGINT) * 10000 + CAST((CANTIDAD - TRUNC(CANTIDAD)) * 10000 AS BIGINT);
  END
  IF (Q < 0) THEN
  BEGIN
    Q = -Q;
    C = -C;
  END
  IF (K < 0) THEN
  BEGIN
    K = -K;
    PR = -PR;
  END
  -- A negative divisor's sign goes to what it divides (a VAT of -100 % divides by zero).
  IF (W < 0) THEN
  BEGIN
    W = -W;
    PR = -PR;
    C = -C;
  END
  IF (F < 0) THEN
  BEGIN
    F = -F;
    PR = -PR;
    C = -C;
  END
  -- Powers of ten out of W x F while A's 10^10 holds them.
  E = 0;
  WHILE (E < 10 AND MOD(F, 10) = 0) DO
  BEGIN
    F = F / 10;
    E = E + 1;
  END
  WHILE (E < 10 AND MOD(W, 10) = 0) DO
  BEGIN
    W = W / 10;
    E = E + 1;
  END
  Z = W * F;
  EXECUTE PROCEDURE PISO (PR, K * CAST(POWER(10, 10 - E) AS BIGINT), Z) RETURNING_VALUES :QA, :RA;
  IF (C = 0) THEN
  BEGIN
    D = QA;
    G = 2 * RA - Z;
    CMP = SIGN(G);
  END
  ELSE
  BEGIN
    -- B divided by the larger of Z and Q first: what is left for the second stays small.
    IF (Z >= Q) THEN
    BEGIN
      EXECUTE PROCEDURE PISO (C, CAST(POWER(10, 18 - E) AS BIGINT), Z) RETURNING_VALUES :QB, :RB1;
      EXECUTE PROCEDURE PISO (QB, 1, Q) RETURNING_VALUES :QB, :RB2;
      -- RA / Z = (E1 + E0 / Z) / Q with RA x Q = E1 x Z + E0.
      EXECUTE PROCEDURE PISO (RA, Q, Z) RETURNING_VALUES :E1, :E0;
      E1 = E1 - RB2;
      E0 = E0 - RB1;
      M = Q;
      N = Z;
    END
    ELSE
    BEGIN
      EXECUTE PROCEDURE PISO (C, CAST(POWER(10, 18 - E) AS BIGINT), Q) RETURNING_VALUES :QB, :RB1;
      EXECUTE PROCEDURE PISO (QB, 1, Z) RETURNING_VALUES :QB, :RB2;
      E1 = RA - RB2;
      E0 = -RB1;
      M = Z;
      N = Q;
    END
    D = QA - QB;
    IF (E0 < 0) THEN
    BEGIN
      E0 = E0 + N;
      E1 = E1 - 1;
    END
    IF (E1 < 0) THEN
    BEGIN
      E1 = E1 + M;
      D = D - 1;
    END
    -- The part below the last place, (E1 x N + E0) / (M x N), against one half.
    G = 2 * E1 - M;
    CMP = CASE WHEN G >= 1 THEN 1 WHEN G <= -2 THEN -1 WHEN G = 0 THEN SIGN(E0) ELSE SIGN(2 * E0 - N) END;
  END
  IF (CMP > 0 OR (CMP = 0 AND D >= 0)) THEN
    D = D + 1;
  COSTO = CAST(D / 10000 AS NUMERIC(18,4)) + CAST(MOD(D, 10000) AS NUMERIC(18,4)) / 10000;
  SUSPEND;
END^

-- The supplier's cost of an article from a purchase line: the row of PROVEEDOR_ARTICULO
-- is added when missing and left alone when it holds a later date. A row that already
-- holds this cost at this date is not written again (the lines of one document, and the
-- documents of one day at one price, name the same row over and over). A document (TIPO,
-- IDDOC) whose date is not before the row's is noted in COSTO_PROVEEDOR_DOCUMENTO, also
-- when the row already held its cost: its annulment then knows what to give back.
CREATE OR ALTER PROCEDURE ACTUALICE_COSTO_PROVEEDOR (
  NIT       VARCHAR(20),
  ARTICULO  VARCHAR(15),
  FECHA     DATE,
  COSTO     NUMERIC(15,4),
  TIPO      INTEGER = NULL,
  IDDOC     INTEGER = NULL)
AS
  DECLARE VARIABLE EXISTE SMALLINT = 0;
  DECLARE VARIABLE FECHA_FILA DATE;
  DECLARE VARIABLE COSTO_FILA NUMERIC(15,2);
  DECLARE VARIABLE NUEVO NUMERIC(15,2);
  DECLARE VARIABLE NOTA INTEGER;
  DECLARE VARIABLE NOTA_COSTO NUMERIC(15,2);
  DECLARE VARIABLE NOTA_FECHA DATE;
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM PROVEEDORES WHERE TERC_NIT = :NIT)) THEN
    EXIT;
  NUEVO = CAST(COSTO AS NUMERIC(15,2));
  SELECT 1, PVAR_FECHA, PVAR_COSTO FROM PROVEEDOR_ARTICULO WHERE TERC_NIT = :NIT AND ARTI_COD = :ARTICULO
    INTO :EXISTE, :FECHA_FILA, :COSTO_FILA;
  IF (EXISTE = 1 AND FECHA_FILA > FECHA) THEN
    EXIT;
  IF (EXISTE = 0) THEN
    INSERT INTO PROVEEDOR_ARTICULO (TERC_NIT, ARTI_COD, PVAR_COSTO, PVAR_FECHA)
    VALUES (:NIT, :ARTICULO, :COSTO, :FECHA);
  ELSE IF (FECHA_FILA IS DISTINCT FROM FECHA OR COSTO_FILA IS DISTINCT FROM NUEVO) THEN
    UPDATE PROVEEDOR_ARTICULO SET PVAR_COSTO = :COSTO, PVAR_FECHA = :FECHA
     WHERE TERC_NIT = :NIT AND ARTI_COD = :ARTICULO AND (PVAR_FECHA IS NULL OR PVAR_FECHA <= :FECHA);
  IF (TIPO IS NULL OR IDDOC IS NULL) THEN
    EXIT;
  -- The document's note keeps what it found the first time and what it left last.
  NOTA = NULL;
  SELECT CPDO_ID, CPDO_COSTO, CPDO_FECHA FROM COSTO_PROVEEDOR_DOCUMENTO
   WHERE TIDO_COD = :TIPO AND CPDO_IDDOC = :IDDOC AND TERC_NIT = :NIT AND ARTI_COD = :ARTICULO
    INTO :NOTA, :NOTA_COSTO, :NOTA_FECHA;
  IF (NOTA IS NULL) THEN
    INSERT INTO COSTO_PROVEEDOR_DOCUMENTO (CPDO_ID, TIDO_COD, CPDO_IDDOC, TERC_NIT, ARTI_COD, CPDO_EXISTIA,
                                           CPDO_COSTOANT, CPDO_FECHAANT, CPDO_COSTO, CPDO_FECHA)
    VALUES (GEN_ID(GEN_COSTO_PROVEEDOR_DOCUMENTO, 1), :TIPO, :IDDOC, :NIT, :ARTICULO, IIF(:EXISTE = 1, 'S', 'N'),
            :COSTO_FILA, :FECHA_FILA, :NUEVO, :FECHA);
  ELSE IF (NOTA_COSTO IS DISTINCT FROM NUEVO OR NOTA_FECHA IS DISTINCT FROM FECHA) THEN
    UPDATE COSTO_PROVEEDOR_DOCUMENTO SET CPDO_COSTO = :NUEVO, CPDO_FECHA = :FECHA WHERE CPDO_ID = :NOTA;
END^

-- DESHAGA_COSTO_PROVEEDOR (TIPO, IDDOC): what document (TIPO, IDDOC) did to the supplier
-- costs, taken back as it is annulled or deleted, one supplier article at a time:
-- * a later document noted the same supplier article after it, finding what this one
--   left: that later note now holds what this one found (the row stays as the later
--   document left it; annulled in turn, it gives back what was there before both);
-- * otherwise, when the row still holds what this one left, it gets back what this one
--   found: the earlier cost and date, or, when this document added the row, the row goes
--   (its cost and date only are cleared when it has been given a code or description);
-- * a row changed since by hand (or a later note that found something else) is left as
--   it is.
-- The document's notes are removed.
CREATE OR ALTER PROCEDURE DESHAGA_COSTO_PROVEEDOR (TIPO INTEGER, IDDOC INTEGER)
AS
  DECLARE VARIABLE NOTA INTEGER;
  DECLARE VARIABLE NIT VARCHAR(20);
  DECLARE VARIABLE ARTICULO VARCHAR(15);
  DECLARE VARIABLE EXISTIA CHAR(1);
  DECLARE VARIABLE COSTO_ANT NUMERIC(15,2);
  DECLARE VARIABLE FECHA_ANT DATE;
  DECLARE VARIABLE COSTO NUMERIC(15,2);
  DECLARE VARIABLE FECHA DATE;
  DECLARE VARIABLE SIGUIENTE INTEGER;
  DECLARE VARIABLE S_EXISTIA CHAR(1);
  DECLARE VARIABLE S_COSTO NUMERIC(15,2);
  DECLARE VARIABLE S_FECHA DATE;
  DECLARE VARIABLE EXISTE SMALLINT;
  DECLARE VARIABLE FILA_COSTO NUMERIC(15,2);
  DECLARE VARIABLE FILA_FECHA DATE;
  DECLARE VARIABLE RESTO VARCHAR(80);
BEGIN
  IF (TIPO IS NULL OR IDDOC IS NULL) THEN
    EXIT;
  FOR SELECT CPDO_ID, TERC_NIT, ARTI_COD, CPDO_EXISTIA, CPDO_COSTOANT, CPDO_FECHAANT, CPDO_COSTO, CPDO_FECHA
        FROM COSTO_PROVEEDOR_DOCUMENTO WHERE TIDO_COD = :TIPO AND CPDO_IDDOC = :IDDOC
        ORDER BY CPDO_ID
        INTO :NOTA, :NIT, :ARTICULO, :EXISTIA, :COSTO_ANT, :FECHA_ANT, :COSTO, :FECHA
  DO
  BEGIN
    SIGUIENTE = NULL;
    SELECT FIRST 1 CPDO_ID, CPDO_EXISTIA, CPDO_COSTOANT, CPDO_FECHAANT FROM COSTO_PROVEEDOR_DOCUMENTO
     WHERE TERC_NIT = :NIT AND ARTI_COD = :ARTICULO AND CPDO_ID > :NOTA
     ORDER BY CPDO_ID
      INTO :SIGUIENTE, :S_EXISTIA, :S_COSTO, :S_FECHA;
    IF (SIGUIENTE IS NOT NULL) THEN
    BEGIN
      IF (S_EXISTIA = 'S' AND S_COSTO IS NOT DISTINCT FROM COSTO AND S_FECHA IS NOT DISTINCT FROM FECHA) THEN
        UPDATE COSTO_PROVEEDOR_DOCUMENTO
           SET CPDO_EXISTIA = :EXISTIA, CPDO_COSTOANT = :COSTO_ANT, CPDO_FECHAANT = :FECHA_ANT
         WHERE CPDO_ID = :SIGUIENTE;
    END
    ELSE
    BEGIN
      EXISTE = 0;
      SELECT 1, PVAR_COSTO, PVAR_FECHA, TRIM(COALESCE(PVAR_COD, '') || COALESCE(PVAR_DES, ''))
        FROM PROVEEDOR_ARTICULO WHERE TERC_NIT = :NIT AND ARTI_COD = :ARTICULO
        INTO :EXISTE, :FILA_COSTO, :FILA_FECHA, :RESTO;
      IF (EXISTE = 1 AND FILA_COSTO IS NOT DISTINCT FROM COSTO AND FILA_FECHA IS NOT DISTINCT FROM FECHA) THEN
      BEGIN
        IF (EXISTIA = 'S') THEN
          UPDATE PROVEEDOR_ARTICULO SET PVAR_COSTO = :COSTO_ANT, PVAR_FECHA = :FECHA_ANT
           WHERE TERC_NIT = :NIT AND ARTI_COD = :ARTICULO;
        ELSE IF (RESTO = '') THEN
          DELETE FROM PROVEEDOR_ARTICULO WHERE TERC_NIT = :NIT AND ARTI_COD = :ARTICULO;
        ELSE
          UPDATE PROVEEDOR_ARTICULO SET PVAR_COSTO = 0, PVAR_FECHA = NULL
           WHERE TERC_NIT = :NIT AND ARTI_COD = :ARTICULO;
      END
    END
    DELETE FROM COSTO_PROVEEDOR_DOCUMENTO WHERE CPDO_ID = :NOTA;
  END
END^

-- Annulling or deleting a document that leaves supplier costs takes them back.
CREATE TRIGGER FACTURAS_COMPRA_COSPROV FOR FACTURAS_COMPRA
ACTIVE AFTER UPDATE OR DELETE POSITION 25
AS
BEGIN
  IF (DELETING OR (NEW.FACO_ANULADO = 'S' AND OLD.FACO_ANULADO IS DISTINCT FROM 'S')) THEN
    EXECUTE PROCEDURE DESHAGA_COSTO_PROVEEDOR (21, OLD.FACO_ID);
END^

CREATE TRIGGER REMISION_PROVEEDOR_COSPROV FOR REMISION_PROVEEDOR
ACTIVE AFTER UPDATE OR DELETE POSITION 25
AS
BEGIN
  IF (DELETING OR (NEW.REPR_ANULADO = 'S' AND OLD.REPR_ANULADO IS DISTINCT FROM 'S')) THEN
    EXECUTE PROCEDURE DESHAGA_COSTO_PROVEEDOR (22, OLD.REPR_ID);
END^

CREATE TRIGGER ORDENES_COMPRA_COSPROV FOR ORDENES_COMPRA
ACTIVE AFTER UPDATE OR DELETE POSITION 25
AS
BEGIN
  IF (DELETING OR (NEW.ORDC_ANULADO = 'S' AND OLD.ORDC_ANULADO IS DISTINCT FROM 'S')) THEN
    EXECUTE PROCEDURE DESHAGA_COSTO_PROVEEDOR (23, OLD.ORDC_ID);
END^

CREATE TRIGGER COTIZACION_PROVEEDOR_COSPROV FOR COTIZACION_PROVEEDOR
ACTIVE AFTER UPDATE OR DELETE POSITION 25
AS
BEGIN
  IF (DELETING OR (NEW.COPR_ANULADO = 'S' AND OLD.COPR_ANULADO IS DISTINCT FROM 'S')) THEN
    EXECUTE PROCEDURE DESHAGA_COSTO_PROVEEDOR (25, OLD.COPR_ID);
END^

SET TERM ; ^
