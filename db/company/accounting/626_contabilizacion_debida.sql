-- Company database, accounting: the postings owed. A purchase document (invoice, supplier
-- delivery, return) is stored in its save's transaction together with a row here; the
-- posting that follows deletes the row in the transaction that makes the voucher, so a row
-- left here names a stored document whose posting never ran (the program ended, the
-- connection was lost). The program posts every such document at its next start.
-- CODB_IDC: the provisional posting the save made and left for after its commit (a review
-- or a message to show first), 0 when it made none; a row whose posting is already
-- processed is only deleted at the start. NULL: a row that names none.
-- CONTABILIZACION_DEBIDA is written by the save of the purchase captures (the data module
-- Tfdmcmp) and deleted by the posting (shell/contabilizacion.cpp).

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
