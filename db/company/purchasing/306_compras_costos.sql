-- Company database, purchasing: the cost of one base unit of a purchase line, and the
-- supplier costs (PROVEEDOR_ARTICULO, read by COSTO_PROVEEDOR) that invoices and orders
-- saved with *_ACTCOSPROV "S" leave (their line triggers call ACTUALICE_COSTO_PROVEEDOR).

SET TERM ^ ;

-- The cost of one base unit of a purchase line: the unit price less its discount
-- percentage; when the document's prices include taxes, less one unit's share of the
-- line's consumption tax (CONSUMO is the whole line's: per base unit x quantity x factor,
-- so a unit carries CONSUMO / CANTIDAD) and then the VAT; divided by the line's factor.
-- Four decimals. A line without quantity (0 or NULL) has no consumption to share: a unit
-- then carries CONSUMO whole. Invoices, returns, supplier deliveries, orders and
-- quotations price their lines here.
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
  DECLARE VARIABLE NETO DOUBLE PRECISION;
  DECLARE VARIABLE UNIDAD_CONSUMO DOUBLE PRECISION;
BEGIN
  NETO = CAST(COALESCE(PRUNIT, 0) AS DOUBLE PRECISION) * (100 - COALESCE(DTOPORC, 0)) / 100;
  IF (INCLUIDOS = 'S') THEN
  BEGIN
    UNIDAD_CONSUMO = COALESCE(CONSUMO, 0);
    IF (COALESCE(CANTIDAD, 0) <> 0) THEN
      UNIDAD_CONSUMO = UNIDAD_CONSUMO / CANTIDAD;
    NETO = (NETO - UNIDAD_CONSUMO) * 100 / (100 + COALESCE(IVAPORC, 0));
  END
  IF (COALESCE(FACTOR, 0) = 0) THEN
    FACTOR = 1;
  -- In double precision: a quotient of scaled numbers carries the sum of their scales,
  -- which left room for small costs only; the cost keeps its four decimals.
  COSTO = NETO / FACTOR;
  SUSPEND;
END^

-- The supplier's cost of an article from a purchase line: the row of PROVEEDOR_ARTICULO
-- is added when missing and left alone when it holds a later date. A row that already
-- holds this cost at this date is not written again (the lines of one document, and the
-- documents of one day at one price, name the same row over and over).
CREATE OR ALTER PROCEDURE ACTUALICE_COSTO_PROVEEDOR (
  NIT       VARCHAR(20),
  ARTICULO  VARCHAR(15),
  FECHA     DATE,
  COSTO     NUMERIC(15,4))
AS
  DECLARE VARIABLE EXISTE SMALLINT = 0;
  DECLARE VARIABLE FECHA_FILA DATE;
  DECLARE VARIABLE COSTO_FILA NUMERIC(15,2);
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM PROVEEDORES WHERE TERC_NIT = :NIT)) THEN
    EXIT;
  SELECT 1, PVAR_FECHA, PVAR_COSTO FROM PROVEEDOR_ARTICULO WHERE TERC_NIT = :NIT AND ARTI_COD = :ARTICULO
    INTO :EXISTE, :FECHA_FILA, :COSTO_FILA;
  IF (EXISTE = 0) THEN
    INSERT INTO PROVEEDOR_ARTICULO (TERC_NIT, ARTI_COD, PVAR_COSTO, PVAR_FECHA)
    VALUES (:NIT, :ARTICULO, :COSTO, :FECHA);
  ELSE IF ((FECHA_FILA IS NULL OR FECHA_FILA <= FECHA)
           AND (FECHA_FILA IS DISTINCT FROM FECHA OR COSTO_FILA IS DISTINCT FROM CAST(COSTO AS NUMERIC(15,2)))) THEN
    UPDATE PROVEEDOR_ARTICULO SET PVAR_COSTO = :COSTO, PVAR_FECHA = :FECHA
     WHERE TERC_NIT = :NIT AND ARTI_COD = :ARTICULO AND (PVAR_FECHA IS NULL OR PVAR_FECHA <= :FECHA);
END^

SET TERM ; ^
