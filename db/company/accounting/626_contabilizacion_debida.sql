-- Company database, accounting: the postings owed. A purchase document (invoice, supplier
-- delivery, return) is stored in its save's transaction together with a row here; the
-- posting that follows deletes the row in the transaction that makes the voucher, so a row
-- left here names a stored document whose posting never ran (the program ended, the
-- connection was lost). The program posts every such document at its next start.
-- CODB_IDC: the provisional posting the save made and left for after its commit (a review
-- or a message to show first), 0 when it made none; a row whose posting is already
-- processed is only deleted at the start. NULL: a row that names none.
-- CONTABILIZACION_DEBIDA is written by the save of the purchase captures (the data module
-- Tfdmcmp) and deleted by the posting (shell/contabilizacion.cpp) and by the document's
-- annulment (DEBIDA_ANULADA): an annulled document is never posted.

CREATE TABLE CONTABILIZACION_DEBIDA (
  CODB_TIPODOC  INTEGER     NOT NULL,
  CODB_IDDOC    INTEGER     NOT NULL,
  CODB_INTERFAZ INTEGER     NOT NULL,
  CODB_FECHA    DATE,
  CODB_USUARIO  VARCHAR(30),
  CODB_GRABADA  TIMESTAMP   DEFAULT CURRENT_TIMESTAMP,
  CODB_IDC      INTEGER,
  CONSTRAINT PK_CONTABILIZACION_DEBIDA PRIMARY KEY (CODB_TIPODOC, CODB_IDDOC)
);

SET TERM ^ ;

-- DEBIDA_ANULADA (TIPO, ID): what purchase document (TIPO, ID) still owed of its posting
-- goes with its annulment, in the annulment's transaction: its owed row and the
-- provisional postings not yet made into its voucher (the one its save stored for a review
-- the program never reached), so that neither the next start nor a review left open makes
-- a voucher for it. The voucher it has is the annulment's own business
-- (ANULACION_CONTABLE, which runs after this); the posting procedures answer nothing for an
-- annulled document (CONTABIL_COMPRA). An owed row that a posting of the document holds
-- (the start's, or the step after its save) makes the annulment wait: once that posting
-- has committed its voucher and deleted the row, the row is simply gone and the annulment
-- goes on to take that voucher away; one still there after a conflict is passed on.
CREATE OR ALTER PROCEDURE DEBIDA_ANULADA (TIPO INTEGER, ID INTEGER)
AS
BEGIN
  BEGIN
    DELETE FROM CONTABILIZACION_DEBIDA WHERE CODB_TIPODOC = :TIPO AND CODB_IDDOC = :ID;
    -- "cannot update erased record" (RANDOM) is how the engine tells a row deleted by the
    -- transaction this one waited for.
    WHEN GDSCODE RANDOM, GDSCODE UPDATE_CONFLICT, GDSCODE DEADLOCK DO
      IF (EXISTS (SELECT 1 FROM CONTABILIZACION_DEBIDA WHERE CODB_TIPODOC = :TIPO AND CODB_IDDOC = :ID)) THEN
        EXCEPTION;
  END
  DELETE FROM CONTABILIZACION WHERE CNTB_TIPOREF = :TIPO AND CNTB_IDREF = :ID AND CNTB_PROCESADO = 'N';
END^

-- The annulled flag of the three documents turning "S".
CREATE OR ALTER TRIGGER FACO_DEBIDA FOR FACTURAS_COMPRA
ACTIVE AFTER UPDATE POSITION 90
AS
BEGIN
  IF (NEW.FACO_ANULADO = 'S' AND OLD.FACO_ANULADO IS DISTINCT FROM 'S') THEN
    EXECUTE PROCEDURE DEBIDA_ANULADA (21, NEW.FACO_ID);
END^

CREATE OR ALTER TRIGGER REPR_DEBIDA FOR REMISION_PROVEEDOR
ACTIVE AFTER UPDATE POSITION 90
AS
BEGIN
  IF (NEW.REPR_ANULADO = 'S' AND OLD.REPR_ANULADO IS DISTINCT FROM 'S') THEN
    EXECUTE PROCEDURE DEBIDA_ANULADA (22, NEW.REPR_ID);
END^

CREATE OR ALTER TRIGGER DVCO_DEBIDA FOR DEVOLUCIONES_COMPRAS
ACTIVE AFTER UPDATE POSITION 90
AS
BEGIN
  IF (NEW.DVCO_ANULADO = 'S' AND OLD.DVCO_ANULADO IS DISTINCT FROM 'S') THEN
    EXECUTE PROCEDURE DEBIDA_ANULADA (24, NEW.DVCO_ID);
END^

SET TERM ; ^
