-- Company database, receivables: the invoice's ledger trigger writes a new invoice's own
-- row itself, with the row CARTERA_FILA (824_cartera_saldos.sql) writes, instead of calling
-- it: the call's parameter copies cost each saved invoice as much as a good part of the
-- insert. Every other case goes through the procedures as before.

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

-- ---------------------------------------------------------------- a writer's old rows
-- A writer whose customer, date or id changes, or which is deleted: its rows, by the old
-- values they carry, before its ledger trigger (position 30) writes the new ones.
CREATE OR ALTER TRIGGER FACTURAS_CARTERA_ANTERIOR FOR FACTURAS
ACTIVE AFTER UPDATE OR DELETE POSITION 29
AS
BEGIN
  IF (DELETING OR OLD.FACT_ID <> NEW.FACT_ID OR OLD.TERC_NIT IS DISTINCT FROM NEW.TERC_NIT
      OR OLD.FACT_FECHA <> NEW.FACT_FECHA) THEN
    DELETE FROM MOVIMIENTO_CLIENTES
     WHERE TERC_NIT = OLD.TERC_NIT AND MVCL_FECHA = OLD.FACT_FECHA AND MVCL_IDREF = OLD.FACT_ID
       AND MVCL_TIPOREF = 31;
END^

SET TERM ; ^
