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

SET TERM ; ^
