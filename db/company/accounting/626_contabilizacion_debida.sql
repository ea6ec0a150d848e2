-- Company database, accounting: the postings owed. A purchase document (invoice, supplier
-- delivery, return) is stored in its save's transaction together with a row here; the
-- posting that follows deletes the row in the transaction that makes the voucher, so a row
-- left here names a stored document whose posting never ran (the program ended, the
-- connection was lost) or failed in a book (an account missing in the interface, on the
-- article, on the supplier ...). The program posts every such document at its next start,
-- and F11 of its consultation posts it, once the cause is put right.
-- CODB_IDC: the provisional posting the save made and left for after its commit (a review
-- or a message to show first), 0 when it made none; a row whose posting is already
-- processed is only deleted at the start. NULL: a row that names none.
-- CODB_SOLO_NIIF "S": the document's posting failed in the NIIF book alone; its voucher
-- holds the local part, and the NIIF part is owed (through CODB_INTERFAZ, the interface the
-- local part was posted with). "N": the whole posting is owed, the local part having failed
-- too or never run.
-- CONTABILIZACION_DEBIDA is written by the save of the purchase captures (the data module
-- Tfdmcmp) and by a posting that fails in a book, and deleted by the posting that posts
-- what was owed (shell/contabilizacion.cpp) and by the document's annulment
-- (DEBIDA_ANULADA): an annulled document is never posted.

CREATE TABLE CONTABILIZACION_DEBIDA (
  CODB_TIPODOC  INTEGER     NOT NULL,
  CODB_IDDOC    INTEGER     NOT NULL,
  CODB_INTERFAZ INTEGER     NOT NULL,
  CODB_FECHA    DATE,
  CODB_USUARIO  VARCHAR(30),
  CODB_GRABADA  TIMESTAMP   DEFAULT CURRENT_TIMESTAMP,
  CODB_IDC      INTEGER,
  CODB_SOLO_NIIF CHAR(1)    DEFAULT 'N' NOT NULL,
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

-- CONTABILIZACION_LOCAL_HECHA (TIPO, ID, INTERFAZ): the local step of posting the NIIF part
-- that purchase document (TIPO, ID) owes alone (CODB_SOLO_NIIF "S"), answered as a local
-- posting procedure answers (ERROR, VER, IDC): a new provisional posting holding the local
-- lines of the document's live voucher as they stand (whatever a review or the voucher
-- editor made of them) under that voucher's series, date, concept and third party, for the
-- NIIF procedure (ID, INTERFAZ, IDC) to add its lines to; CONTABILIZA_PENDIENTE then makes
-- the voucher again, with its id and number, the local book as it was. The review flag is
-- the NIIF procedure's to give ("N" here). Like the posting procedures it clears what an
-- earlier run left (the document's local error rows, its unprocessed postings) and answers
-- nothing for an annulled or unknown document. A document without a live voucher: an error
-- row (the program posts such a document whole).
CREATE OR ALTER PROCEDURE CONTABILIZACION_LOCAL_HECHA (TIPO INTEGER, ID INTEGER, INTERFAZ INTEGER)
RETURNS (ERROR INTEGER, VER CHAR(1), IDC INTEGER)
AS
  DECLARE VARIABLE PREF VARCHAR(4);
  DECLARE VARIABLE NUMERO VARCHAR(6);
  DECLARE VARIABLE ANULADO CHAR(1);
  DECLARE VARIABLE CONSEC INTEGER;
BEGIN
  PREF = NULL;
  SELECT PREFIJO, NUMERO, ANULADO FROM DOCUMENTO_COMPRA (:TIPO, :ID) INTO :PREF, :NUMERO, :ANULADO;
  IF (PREF IS NULL OR ANULADO = 'S') THEN
    EXIT;
  ERROR = 0;
  VER = 'N';
  IDC = 0;
  DELETE FROM ERRORES WHERE ERRO_TIPODOC = :TIPO AND ERRO_IDDOC = :ID;
  DELETE FROM CONTABILIZACION_TODA WHERE CNTB_TIPOREF = :TIPO AND CNTB_IDREF = :ID AND CNTB_PROCESADO = 'N';
  CONSEC = NULL;
  SELECT E.ENCO_CONSEC FROM COMPROBANTE_DOCUMENTO (:TIPO, :ID) V
    JOIN COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = V.CONSEC
   WHERE COALESCE(E.ENCO_ANULADO, 'N') <> 'S'
    INTO :CONSEC;
  IF (CONSEC IS NULL) THEN
  BEGIN
    INSERT INTO ERRORES (ERRO_TIPODOC, ERRO_IDDOC, ERRO_CODIGO, ERRO_CADENA)
    VALUES (:TIPO, :ID, 'COMPROBANTE', 'El documento no tiene comprobante contable');
    ERROR = 1;
    SUSPEND;
    EXIT;
  END
  IDC = GEN_ID(GEN_CONTABILIZACION, 1);
  INSERT INTO CONTABILIZACION_TODA (CNTB_ID, CNTB_TIPOREF, CNTB_IDREF, CNTB_PREFREF, CNTB_NUMREF, CNTB_FECHA,
                                    CNTB_TIPOCOMP, CNTB_PREFCNT, CNTB_REF, CNTB_CONCEPTO, CNTB_TERC, CNTB_PROCESADO)
  SELECT :IDC, :TIPO, :ID, :PREF, :NUMERO, ENCO_FECHA, TICO_COD, PRCO_PREF, :PREF || :NUMERO, ENCO_CONCEPTO, TERC_NIT, 'N'
    FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = :CONSEC;
  INSERT INTO CONTABILIZACION_DET_TODA (CNTB_ID, CNDE_ITEM, CNDE_CUENTA, CNDE_TERC, CNDE_PROY, CNDE_CENTRO, CNDE_SUBC,
                                        CNDE_CONC, CNDE_REF, CNDE_CONCOD, CNDE_BASE, CNDE_PORC, CNDE_DEBITOS,
                                        CNDE_CREDITOS, CNDE_DOCTIPON, CNDE_DOCTIPOA, CNDE_DOCNUMERO, CNDE_DOCAPLICAR,
                                        CNDE_ARTICULO)
  SELECT :IDC, CODE_ITEM, CUEN_COD, TERC_NIT, PROY_COD, CENT_COD, SUBC_COD, CODE_CONCEPTO, CODE_REFER, CONC_COD,
         CODE_BASE, CODE_PORC, CODE_DEBITO, CODE_CREDITO, CODE_TIPONUE, CODE_TIPOAPL, CNDE_DOCNUMERO, CNDE_DOCAPLICA,
         ARTI_COD
    FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = :CONSEC;
  SUSPEND;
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
