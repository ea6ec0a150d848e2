-- Company database, receivables: rewriting the rows of a cash receipt (61) never fails on
-- what the triggers themselves left, for lines naming their receivable by prefix and number
-- as for those naming it by id.
--
-- A receivable that is annulled takes with it the rows naming it, while the receipt that
-- names it stays live, settling its other receivables. CARTERA_ESCRIBA_RECIBO with VIVOS 1
-- (a receivable come back to life, RECONSTRUYA_CARTERA) passed over the lines on a
-- receivable without its own row only when the line named it by id; a line naming it by
-- prefix and number went through CARTERA_ABONE and was refused, so the rebuild, and any
-- receivable of the receipt coming back to life, failed with EX_CARTERA_DOCUMENTO. Now:
--   VIVOS 0 (the receipt's own triggers, the user saving it): every live line is written
--     through CARTERA_ABONE, which refuses a receivable that is not a live one of the payer.
--   VIVOS 1: a line is written only when its receivable (named by id, else by prefix and
--     number) has its own row in the ledger, of the receipt's customer.
-- A receivable come back to life also gets back the rows of the receipts whose lines name
-- it by prefix and number only (before, only those naming it by id).
-- RECONSTRUYA_CARTERA is the one of 861_recibos_cartera.sql, passing the rewriting flag to
-- the application and voucher writers explicitly.

-- The receipt lines that name a receivable by prefix and number only, for a receivable
-- that comes back to life (those naming it by id have their index in 860).
CREATE INDEX IX_RECIBOS_CAJA_DETALLE_NUM ON RECIBOS_CAJA_DETALLE (RCDE_TIPODOC, RCDE_PREFIJO, RCDE_NUMERO);

SET TERM ^ ;

-- CARTERA_ESCRIBA_RECIBO (ID, VIVOS): the ledger rows of a cash receipt, rewritten.
CREATE OR ALTER PROCEDURE CARTERA_ESCRIBA_RECIBO (ID INTEGER, VIVOS SMALLINT = 0)
AS
  DECLARE VARIABLE NIT VARCHAR(20);
  DECLARE VARIABLE FECHA DATE;
  DECLARE VARIABLE PREF VARCHAR(4);
  DECLARE VARIABLE NUMERO VARCHAR(8);
  DECLARE VARIABLE CONCEPTO VARCHAR(60);
  DECLARE VARIABLE TIPODOC INTEGER;
  DECLARE VARIABLE IDDOC INTEGER;
  DECLARE VARIABLE PREFLIN VARCHAR(4);
  DECLARE VARIABLE NUMLIN VARCHAR(8);
  DECLARE VARIABLE A NUMERIC(15,2);
  DECLARE VARIABLE F NUMERIC(15,2);
  DECLARE VARIABLE V NUMERIC(15,2);
  DECLARE VARIABLE I NUMERIC(15,2);
  DECLARE VARIABLE C NUMERIC(15,2);
  DECLARE VARIABLE D NUMERIC(15,2);
  DECLARE VARIABLE VIVO SMALLINT;
BEGIN
  DELETE FROM MOVIMIENTO_CLIENTES WHERE MVCL_TIPOREF = 61 AND MVCL_IDREF = :ID;
  NIT = NULL;
  SELECT TERC_NIT, RECA_FECHA, PREF_PRE, RECA_NUMERO, RECA_CONC FROM RECIBOS_CAJA
   WHERE RECA_ID = :ID AND RECA_ID <> 0 AND COALESCE(RECA_ANULADO, 'N') <> 'S'
    INTO :NIT, :FECHA, :PREF, :NUMERO, :CONCEPTO;
  IF (NIT IS NULL) THEN
    EXIT;
  FOR SELECT RCDE_TIPODOC, RCDE_IDDOC, RCDE_PREFIJO, RCDE_NUMERO, RCDE_ABONO, RCDE_RTFTE, RCDE_RTIVA, RCDE_RTICA,
             RCDE_RCREE, RCDE_DTOF
        FROM RECIBOS_CAJA_DETALLE WHERE RECA_ID = :ID AND COALESCE(RCDE_ANULADO, 'N') <> 'S'
        ORDER BY RCDE_ITEM
        INTO :TIPODOC, :IDDOC, :PREFLIN, :NUMLIN, :A, :F, :V, :I, :C, :D
  DO
  BEGIN
    VIVO = 1;
    IF (VIVOS = 1) THEN
      SELECT ID, VIVO FROM CARTERA_LINEA_VIVA(:TIPODOC, :IDDOC, :PREFLIN, :NUMLIN, :NIT) INTO :IDDOC, :VIVO;
    IF (VIVO = 1) THEN
      EXECUTE PROCEDURE CARTERA_ABONE (61, :ID, :NIT, :FECHA, :PREF, :NUMERO, :CONCEPTO, :TIPODOC, :IDDOC, :PREFLIN,
        :NUMLIN, :A, :F, :V, :I, :C, :D);
  END
END^

-- CARTERA_REVIVA_RECIBOS (TIPO, ID): a receivable live in the ledger again gets back the
-- rows of the live receipts whose lines name it, by id or by its prefix and number.
CREATE OR ALTER PROCEDURE CARTERA_REVIVA_RECIBOS (TIPO INTEGER, ID INTEGER)
AS
  DECLARE VARIABLE RECIBO INTEGER;
  DECLARE VARIABLE PREF VARCHAR(4);
  DECLARE VARIABLE NUMERO VARCHAR(8);
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM MOVIMIENTO_CLIENTES WHERE MVCL_TIPODOC = :TIPO AND MVCL_IDDOC = :ID
                     AND MVCL_TIPOREF = :TIPO AND MVCL_IDREF = :ID)) THEN
    EXIT;
  -- Its prefix and number as its own row has them.
  SELECT FIRST 1 MVCL_PREFDOC, MVCL_NUMDOC FROM MOVIMIENTO_CLIENTES
   WHERE MVCL_TIPODOC = :TIPO AND MVCL_IDDOC = :ID AND MVCL_TIPOREF = :TIPO AND MVCL_IDREF = :ID
    INTO :PREF, :NUMERO;
  FOR SELECT D.RECA_ID FROM RECIBOS_CAJA_DETALLE D
       WHERE D.RCDE_TIPODOC = :TIPO AND D.RCDE_IDDOC = :ID
      UNION
      SELECT D.RECA_ID FROM RECIBOS_CAJA_DETALLE D
       WHERE D.RCDE_TIPODOC = :TIPO AND (D.RCDE_IDDOC = 0 OR D.RCDE_IDDOC IS NULL) AND D.RCDE_PREFIJO = :PREF
         AND D.RCDE_NUMERO = :NUMERO
        INTO :RECIBO
  DO
    IF (NOT EXISTS (SELECT 1 FROM MOVIMIENTO_CLIENTES M WHERE M.MVCL_TIPODOC = :TIPO AND M.MVCL_IDDOC = :ID
                       AND M.MVCL_TIPOREF = 61 AND M.MVCL_IDREF = :RECIBO)) THEN
      EXECUTE PROCEDURE CARTERA_ESCRIBA_RECIBO (:RECIBO, 1);
END^

-- RECONSTRUYA_CARTERA: every row written again from the documents (after a bulk load with
-- the writers' triggers switched off), the cash receipts' rows with them.
CREATE OR ALTER PROCEDURE RECONSTRUYA_CARTERA
AS
  DECLARE VARIABLE I INTEGER;
BEGIN
  DELETE FROM MOVIMIENTO_CLIENTES;
  FOR SELECT ANCL_ID FROM ANTICIPOS_CLIENTE ORDER BY ANCL_ID INTO :I DO EXECUTE PROCEDURE CARTERA_ESCRIBA (45, :I, 0);
  FOR SELECT FACT_ID FROM FACTURAS ORDER BY FACT_FECHA, FACT_ID INTO :I DO EXECUTE PROCEDURE CARTERA_ESCRIBA (31, :I, 0);
  FOR SELECT DEVT_ID FROM DEVOLUCIONES_VENTAS INTO :I DO EXECUTE PROCEDURE CARTERA_ESCRIBA (33, :I, 0);
  FOR SELECT NDCL_ID FROM NOTAS_DEBITO_CLIENTES INTO :I DO EXECUTE PROCEDURE CARTERA_ESCRIBA (41, :I, 0);
  FOR SELECT NCCL_ID FROM NOTAS_CREDITO_CLIENTES INTO :I DO EXECUTE PROCEDURE CARTERA_ESCRIBA (42, :I, 0);
  FOR SELECT DVCH_ID FROM DEVOLUCION_CHEQUES INTO :I DO EXECUTE PROCEDURE CARTERA_ESCRIBA (77, :I, 0);
  -- Lines that name their receivable by prefix and number only.
  FOR SELECT DISTINCT APCL_ID FROM APLICACION_CLIENTE_DETALLE WHERE COALESCE(ACDE_IDDOC, 0) = 0 INTO :I
  DO EXECUTE PROCEDURE CARTERA_ESCRIBA_APLICACION (:I, 0);
  FOR SELECT DISTINCT EGRE_ID FROM EGRESOS_CRUCEC WHERE COALESCE(EGCR_IDDOC, 0) = 0 INTO :I
  DO EXECUTE PROCEDURE CARTERA_ESCRIBA_EGRESO (:I, 0);
  FOR SELECT RECA_ID FROM RECIBOS_CAJA ORDER BY RECA_ID INTO :I DO EXECUTE PROCEDURE CARTERA_ESCRIBA_RECIBO (:I, 1);
END^

SET TERM ; ^
