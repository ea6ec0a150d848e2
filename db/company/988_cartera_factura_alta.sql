-- Company database, receivables: the invoice's ledger trigger of 852_cartera_escritura.sql
-- split by event. The engine pays, on every firing of a trigger, for each object the
-- trigger can reach, also through the procedures it calls: the rewrite procedure
-- CARTERA_ESCRIBA reaches most of the receivables' tables and procedures, so naming it in
-- the trigger every invoice insert fires made each insert pay for all of them although a
-- new invoice's own row is written by the trigger itself. The insert trigger now names
-- only what the new row needs, and calls the rewrite by its text for the rare new invoice
-- that needs it (an advance to take, annulled, without a customer); updates and deletes
-- have their own trigger, which does what the single one did. Same rows.

SET TERM ^ ;

CREATE OR ALTER TRIGGER FACTURAS_CARTERA FOR FACTURAS
ACTIVE AFTER INSERT POSITION 30
AS
BEGIN
  IF (NEW.FACT_ID <> 0 AND NEW.FACT_ANULADO <> 'S' AND NEW.TERC_NIT IS NOT NULL
      AND COALESCE(NEW.FACT_ANTICIPO, 0) = 0) THEN
    INSERT INTO MOVIMIENTO_CLIENTES (MVCL_CONS, TERC_NIT, MVCL_SUCURSAL, MVCL_FECHA, MVCL_TIPOREF, MVCL_IDREF,
      MVCL_TIPODOC, MVCL_IDDOC, MVCL_VALOR, MVCL_RTFTE, MVCL_RTIVA, MVCL_RTICA, MVCL_RCREE, MVCL_DTOF, MVCL_VENCE,
      MVCL_FECHADTO, MVCL_PREFDOC, MVCL_NUMDOC, MVCL_FECDOC, MVCL_TRMDOC, MVCL_SUCUDOC, MVCL_PREFREF, MVCL_NUMREF,
      MVCL_CONCEPTO)
    VALUES (NEXT VALUE FOR GEN_MOVIMIENTO_CLIENTES, NEW.TERC_NIT, COALESCE(NEW.FACT_SUCURSAL, 0), NEW.FACT_FECHA,
      31, NEW.FACT_ID, 31, NEW.FACT_ID, COALESCE(NEW.FACT_TOTAL, 0), COALESCE(NEW.FACT_RTFTEMONTO, 0),
      COALESCE(NEW.FACT_RTIVAMONTO, 0), COALESCE(NEW.FACT_RTICAMONTO, 0), COALESCE(NEW.FACT_RTCREEM, 0),
      COALESCE(NEW.FACT_DTOFMONTO, 0), COALESCE(NEW.FACT_VENCE, NEW.FACT_FECHA), NEW.FACT_DTOFFECHA, NEW.PREF_PRE,
      NEW.FACT_NUMERO, NEW.FACT_FECHA, NEW.FACT_TRM,
      COALESCE((SELECT SUCU_ID FROM PREFIJOS WHERE TIDO_COD = 31 AND PREF_PRE = NEW.PREF_PRE), 0), NEW.PREF_PRE,
      NEW.FACT_NUMERO, NEW.FACT_REFERENCIA);
  ELSE
    EXECUTE STATEMENT ('EXECUTE PROCEDURE CARTERA_ESCRIBA (31, ?, 1)') (NEW.FACT_ID);
END^

CREATE OR ALTER TRIGGER FACTURAS_CARTERA_CAMBIO FOR FACTURAS
ACTIVE AFTER UPDATE OR DELETE POSITION 30
AS
BEGIN
  IF (DELETING) THEN
    EXECUTE PROCEDURE CARTERA_BORRE (31, OLD.FACT_ID);
  ELSE
  BEGIN
    IF (OLD.FACT_ID <> NEW.FACT_ID) THEN
      EXECUTE PROCEDURE CARTERA_BORRE (31, OLD.FACT_ID);
    EXECUTE PROCEDURE CARTERA_ESCRIBA (31, NEW.FACT_ID, 0);
  END
END^

SET TERM ; ^
