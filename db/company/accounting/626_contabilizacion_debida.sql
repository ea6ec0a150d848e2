-- Company database, accounting: the postings owed. A purchase document (invoice, supplier
-- delivery, return) is stored in its save's transaction together with a row here; the
-- posting that follows deletes the row in the transaction of its first step, so a row
-- left here names a stored document whose posting never ran (the program ended, the
-- connection was lost). The program posts every such document at its next start.
-- CONTABILIZACION_DEBIDA is written by the save of the purchase captures (the data module
-- Tfdmcmp) and deleted by the posting (shell/contabilizacion.cpp).

CREATE TABLE CONTABILIZACION_DEBIDA (
  CODB_TIPODOC  INTEGER     NOT NULL,
  CODB_IDDOC    INTEGER     NOT NULL,
  CODB_INTERFAZ INTEGER     NOT NULL,
  CODB_FECHA    DATE,
  CODB_USUARIO  VARCHAR(30),
  CODB_GRABADA  TIMESTAMP   DEFAULT CURRENT_TIMESTAMP,
  CONSTRAINT PK_CONTABILIZACION_DEBIDA PRIMARY KEY (CODB_TIPODOC, CODB_IDDOC)
);
