-- Company database, accounting: posting of purchase invoices, supplier deliveries and purchase returns through
-- their purchase interface, and the voucher made from a provisional posting.
--
-- A posting procedure answers at most one row (ERROR, VER, IDC): the error rows it wrote
-- into ERRORES, the interface's review flag, and the provisional posting it made (0 when
-- it made none). An unknown or annulled document answers no row, nor does a supplier delivery made
-- from purchase invoices (the invoices posted its goods). Every run clears what an earlier run
-- left for the document (its error rows, its unprocessed postings), so posting again
-- never repeats them. A part with an amount and no account is an error row and no posting
-- is made: a posting is built whole or not at all.
--
-- What the interface's code of a part means:
--   "A" the article's account (CONTABIL_ARTICULO, NIIF CONTABIL_ARTICULO_NIIF), per line;
--   "P" the supplier's account (PROVEEDORES; NIIF its CUEN_EQNIIF);
--   "I" the line's VAT rate's account (TARIFA_IVA), per line;
--   "K" (or no code) the account stored in the interface; "N" the part is not posted.
-- Per-line parts are grouped by account and cost centre and the document's amount of the
-- part is shared over the groups by the lines' weight, the cents left to the largest.
--
-- Amounts of a document (header columns; consumption is the sum of its lines):
--   subtotal  = total + "fomento" + slaughter tax + discount - additional - VAT - extra
--   payables  = total - withholding tax - VAT, ICA and CREE withholdings
--   inventory = what balances the other lines, so a part left unposted ("N") becomes cost
-- An invoice debits inventory, VAT, consumption, additional and extra value and the
-- interface's further lines marked debit, and credits the four withholdings, discount,
-- "fomento", the slaughter tax, the further lines marked credit and payables, every line
-- on the supplier; a return posts the same lines the other way round, its payable against
-- the invoice it names (DVCO_FACTID, also when it names a delivery made from that invoice,
-- whose goods the invoice billed: a credit to the supplier at the invoice's terms). A
-- return against a supplier delivery with no invoice gives back goods nobody invoiced: it
-- posts no line of its own and takes its share of the delivery out of goods received, as an
-- invoice of those goods would (REVIERTA_REMISIONES_COMPRA).

-- PARTES_REMISION: what the posting of a purchase invoice (PARE_TIPO 21) or of a purchase
-- return against a delivery (24), in one book (PARE_NIIF 0 local, 1 NIIF), took back of
-- supplier delivery REPR_ID: per delivery line (PARE_PARTE "LINEA", RPVD_ID the line) its
-- base units, net, VAT and consumption; of the footer's VAT, of the inventory it balanced
-- and of the interface's further lines ("CTA.ADICIONAL" by their INCC_ITEM) its amount in
-- PARE_VALOR (RPVD_ID 0). The discount, additional and extra values are what the document
-- billed of them at its save (PIES_REMISION).
-- Written by REVIERTA_REMISIONES_COMPRA, which reads what the other live documents wrote:
-- a document's share is what the live documents of the delivery hold with it less what the
-- others posted, so the last one takes the delivery back to the cent whatever was annulled
-- between. A document's rows go when its posting is made again or fails.
CREATE TABLE PARTES_REMISION (
  REPR_ID       INTEGER     NOT NULL,
  PARE_NIIF     SMALLINT    NOT NULL,
  PARE_PARTE    VARCHAR(20) NOT NULL,
  RPVD_ID       INTEGER     NOT NULL,
  PARE_TIPO     INTEGER     NOT NULL,
  PARE_DOC      INTEGER     NOT NULL,
  PARE_CANT     NUMERIC(18,8) DEFAULT 0,
  PARE_VALOR    NUMERIC(18,2) DEFAULT 0,
  PARE_IVA      NUMERIC(18,2) DEFAULT 0,
  PARE_CONSUMO  NUMERIC(18,2) DEFAULT 0,
  CONSTRAINT PK_PARTES_REMISION PRIMARY KEY (REPR_ID, PARE_NIIF, PARE_PARTE, RPVD_ID, PARE_TIPO, PARE_DOC)
);
CREATE INDEX IX_PARTES_REMISION_DOC ON PARTES_REMISION (PARE_TIPO, PARE_DOC);

-- PARTES_REMISION_VIVAS: the rows of PARTES_REMISION whose document is live (an invoice or
-- a return not annulled); what an annulled document posted counts no more.
CREATE VIEW PARTES_REMISION_VIVAS AS
  SELECT P.* FROM PARTES_REMISION P
   WHERE P.PARE_TIPO = 21 AND EXISTS (SELECT 1 FROM FACTURAS_COMPRA F
                                       WHERE F.FACO_ID = P.PARE_DOC AND COALESCE(F.FACO_ANULADO, 'N') <> 'S')
      OR P.PARE_TIPO = 24 AND EXISTS (SELECT 1 FROM DEVOLUCIONES_COMPRAS D
                                       WHERE D.DVCO_ID = P.PARE_DOC AND COALESCE(D.DVCO_ANULADO, 'N') <> 'S');

-- PIES_REMISION: what a purchase invoice (PIRE_TIPO 21) billed of supplier delivery
-- REPR_ID's discount amount, additional and extra values, and what a purchase return
-- against the delivery with no invoice (24) took back of them, as each stood when the
-- document was saved: written in the transaction that saves, annuls or changes the
-- document (ANOTE_PIES_REMISION), whatever becomes of its posting. Only live documents
-- have rows: an annulled or deleted one has none. What a delivery has still to invoice of
-- each value is the value less what these rows hold (PIE_REMISION_PARTE); a posting takes
-- back of each what its document's row holds (REVIERTA_REMISIONES_COMPRA).
CREATE TABLE PIES_REMISION (
  REPR_ID         INTEGER       NOT NULL,
  PIRE_TIPO       INTEGER       NOT NULL,
  PIRE_DOC        INTEGER       NOT NULL,
  PIRE_DTOMONTO   NUMERIC(15,2) DEFAULT 0 NOT NULL,
  PIRE_ADICIONAL  NUMERIC(15,2) DEFAULT 0 NOT NULL,
  PIRE_EXTRA      NUMERIC(15,2) DEFAULT 0 NOT NULL,
  CONSTRAINT PK_PIES_REMISION PRIMARY KEY (REPR_ID, PIRE_TIPO, PIRE_DOC)
);
CREATE INDEX IX_PIES_REMISION_DOC ON PIES_REMISION (PIRE_TIPO, PIRE_DOC);

-- PIES_POR_ANOTAR: the invoices and returns a transaction saved, annulled, deleted or
-- changed in what they take (their triggers below note them), whose PIES_REMISION rows are
-- written again before it commits: by the commit trigger, or first by a posting run in the
-- same transaction (ANOTE_PIES_REMISION). The transaction's context variable
-- PIES_POR_ANOTAR tells there are some.
CREATE GLOBAL TEMPORARY TABLE PIES_POR_ANOTAR (
  PIPA_TIPO  INTEGER NOT NULL,
  PIPA_DOC   INTEGER NOT NULL,
  CONSTRAINT PK_PIES_POR_ANOTAR PRIMARY KEY (PIPA_TIPO, PIPA_DOC)
) ON COMMIT DELETE ROWS;

SET TERM ^ ;

-- PARTE_TOMADA (V, TOMADO, DE): the share of amount V that TOMADO units of DE take, rounded
-- half away from zero to the cent: all of it once TOMADO reaches DE, nothing for none. So
-- the documents that take a whole bit by bit, each the share up to it less the share up
-- to the one before, take it to the cent between them.
CREATE OR ALTER FUNCTION PARTE_TOMADA (V NUMERIC(18,2), TOMADO NUMERIC(18,8), DE NUMERIC(18,8)) RETURNS NUMERIC(18,2)
AS
BEGIN
  IF (TOMADO >= DE) THEN
    RETURN V;
  IF (TOMADO <= 0 OR DE <= 0) THEN
    RETURN 0;
  RETURN MULTIPLIQUE_DIVIDA(V, TOMADO, DE, 2);
END^

-- LINEAS_TOMA (TOMA): the items of a list of what a document being written takes of
-- supplier delivery lines, "line:quantity:factor" separated by ";" (the delivery line's row
-- key, the quantity in the taking line's unit and that unit's factor), each with its base
-- units as a crossing counts them (CANT_BASE). None for an empty list; an item without its
-- three parts is left out.
CREATE OR ALTER PROCEDURE LINEAS_TOMA (TOMA VARCHAR(32000))
RETURNS (LINEA INTEGER, CANT NUMERIC(18,8))
AS
  DECLARE VARIABLE RESTO VARCHAR(32000);
  DECLARE VARIABLE ITEM VARCHAR(100);
  DECLARE VARIABLE P INTEGER;
  DECLARE VARIABLE A INTEGER;
  DECLARE VARIABLE B INTEGER;
BEGIN
  RESTO = TRIM(COALESCE(TOMA, ''));
  WHILE (RESTO <> '') DO
  BEGIN
    P = POSITION(';' IN RESTO);
    IF (P = 0) THEN
      P = CHAR_LENGTH(RESTO) + 1;
    ITEM = TRIM(LEFT(RESTO, P - 1));
    RESTO = TRIM(SUBSTRING(RESTO FROM P + 1));
    A = POSITION(':' IN ITEM);
    B = IIF(A > 0, POSITION(':', ITEM, A + 1), 0);
    IF (A > 1 AND B > A + 1 AND B < CHAR_LENGTH(ITEM)) THEN
    BEGIN
      LINEA = CAST(LEFT(ITEM, A - 1) AS INTEGER);
      CANT = CANT_BASE(CAST(SUBSTRING(ITEM FROM A + 1 FOR B - A - 1) AS NUMERIC(18,4)),
                       CAST(SUBSTRING(ITEM FROM B + 1) AS NUMERIC(18,4)));
      SUSPEND;
    END
  END
END^

-- PARTE_REMISION_FACTURA (REMISION, TIPO, DOC, TOMA): what the live documents hold of each
-- live line of supplier delivery REMISION, in base units (CANT the line's): what the live
-- invoices crossed (an annulled one gave its crossings back) and the live returns against
-- the delivery gave back (RPVD_DEVUELTO), in HASTA; PROPIO what invoice DOC (TIPO 21) holds
-- of it. With TOMA, DOC is an invoice being written whose lines take what TOMA lists
-- (LINEAS_TOMA), each delivery line as much as it has left, in place of its crossings. Each
-- line's net (total less VAT and consumption; quantity x unit cost when it has no total),
-- VAT and consumption, and the share of each that HASTA takes (PARTE_TOMADA: to the cent,
-- the whole amount once the line is taken whole). Lines in the order they were written;
-- the crossings and TOMA's items, summed per line, are read alongside them in one pass.
CREATE OR ALTER PROCEDURE PARTE_REMISION_FACTURA (REMISION INTEGER, TIPO INTEGER = NULL, DOC INTEGER = NULL,
                                                  TOMA VARCHAR(32000) = NULL)
RETURNS (CANT NUMERIC(18,8), NETO NUMERIC(15,2), IVA NUMERIC(15,2), CONSUMO NUMERIC(15,2),
         HASTA NUMERIC(18,8), PROPIO NUMERIC(18,8),
         NETO_HASTA NUMERIC(15,2), IVA_HASTA NUMERIC(15,2), CONSUMO_HASTA NUMERIC(15,2))
AS
  DECLARE VARIABLE TOTAL NUMERIC(15,2);
  DECLARE VARIABLE BRUTO NUMERIC(18,2);
  DECLARE VARIABLE LINEA INTEGER;
  DECLARE VARIABLE DEVUELTO NUMERIC(18,8);
  DECLARE VARIABLE OTROS NUMERIC(18,8);
  DECLARE VARIABLE QUEDA NUMERIC(18,8);
  DECLARE VARIABLE C_LINEA INTEGER;
  DECLARE VARIABLE C_OTROS NUMERIC(18,8);
  DECLARE VARIABLE C_PROPIO NUMERIC(18,8);
  DECLARE VARIABLE T_LINEA INTEGER;
  DECLARE VARIABLE T_CANT NUMERIC(18,8);
  DECLARE CRUCES CURSOR FOR (
    SELECT COFA_IDLIN, SUM(IIF(:TIPO = 21 AND COFA_IDDES = :DOC, 0, COFA_CANTCR)) OTROS,
           SUM(IIF(:TIPO = 21 AND COFA_IDDES = :DOC, COFA_CANTCR, 0)) PROPIO
      FROM CONSOLIDADO_FALTANTES
     WHERE COFA_TIPOORI = 22 AND COFA_IDORI = :REMISION AND COFA_TIPODES = 21
       AND COFA_IDDES > 0 AND COFA_CANTCR > 0 AND COFA_IDLIN IS NOT NULL
     GROUP BY COFA_IDLIN
     ORDER BY COFA_IDLIN);
  DECLARE TOMADAS CURSOR FOR (
    SELECT LINEA, SUM(CANT) CANT FROM LINEAS_TOMA(:TOMA) GROUP BY LINEA ORDER BY LINEA);
BEGIN
  OPEN CRUCES;
  FETCH CRUCES INTO :C_LINEA, :C_OTROS, :C_PROPIO;
  IF (ROW_COUNT = 0) THEN
    C_LINEA = NULL;
  OPEN TOMADAS;
  FETCH TOMADAS INTO :T_LINEA, :T_CANT;
  IF (ROW_COUNT = 0) THEN
    T_LINEA = NULL;
  FOR SELECT RPVD_ID, CANT_BASE(RPVD_CANT, RPVD_FACTOR),
             COALESCE(RPVD_TOTAL, 0), COALESCE(RPVD_IVAMONTO, 0), COALESCE(RPVD_CONSUMO, 0),
             CAST(MULTIPLIQUE_DIVIDA(COALESCE(RPVD_CANT, 0), COALESCE(RPVD_PRUNIT, 0) - COALESCE(RPVD_DTOMONTO, 0), 1, 2)
                  AS NUMERIC(18,2)), COALESCE(RPVD_DEVUELTO, 0)
        FROM REMISION_PROVEEDOR_DET
       WHERE REPR_ID = :REMISION AND COALESCE(RPVD_ANULADO, 'N') <> 'S'
       ORDER BY RPVD_ID
        INTO :LINEA, :CANT, :TOTAL, :IVA, :CONSUMO, :BRUTO, :DEVUELTO
  DO
  BEGIN
    WHILE (C_LINEA IS NOT NULL AND C_LINEA < LINEA) DO
    BEGIN
      FETCH CRUCES INTO :C_LINEA, :C_OTROS, :C_PROPIO;
      IF (ROW_COUNT = 0) THEN
        C_LINEA = NULL;
    END
    WHILE (T_LINEA IS NOT NULL AND T_LINEA < LINEA) DO
    BEGIN
      FETCH TOMADAS INTO :T_LINEA, :T_CANT;
      IF (ROW_COUNT = 0) THEN
        T_LINEA = NULL;
    END
    OTROS = IIF(C_LINEA = LINEA, C_OTROS, 0);
    PROPIO = IIF(C_LINEA = LINEA, C_PROPIO, 0);
    IF (TOMA IS NOT NULL) THEN
    BEGIN
      QUEDA = CANT - OTROS - DEVUELTO;
      PROPIO = IIF(T_LINEA = LINEA, T_CANT, 0);
      IF (PROPIO > QUEDA) THEN
        PROPIO = IIF(QUEDA > 0, QUEDA, 0);
    END
    HASTA = OTROS + PROPIO + DEVUELTO;
    NETO = IIF(TOTAL <> 0, TOTAL - IVA - CONSUMO, BRUTO);
    NETO_HASTA = PARTE_TOMADA(NETO, HASTA, CANT);
    IVA_HASTA = PARTE_TOMADA(IVA, HASTA, CANT);
    CONSUMO_HASTA = PARTE_TOMADA(CONSUMO, HASTA, CANT);
    SUSPEND;
  END
  CLOSE TOMADAS;
  CLOSE CRUCES;
END^

-- PIE_REMISION_PARTE (REMISION, TIPO, DOC, TOMA): what document DOC of type TIPO (21 an
-- invoice, 24 a return against the delivery with no invoice) bills of supplier delivery
-- REMISION's discount amount, additional and extra values. Of each value: its share of the
-- lines' net with consumption the live documents hold with DOC (PARTE_REMISION_FACTURA,
-- with TOMA for an invoice being written; their base units when the lines have no amount),
-- less what the other live documents billed of it (PIES_REMISION); all that is left once
-- they hold the whole delivery, so its last document closes each value to the cent,
-- whatever was annulled and invoiced again before. A share the others' cents would turn
-- against its value is nothing, and an invoice that takes nothing of the delivery bills
-- nothing of it. DOC NULL: what is still to invoice of each value, the value less what
-- the live documents billed. DTOPORC is the delivery's discount percentage. No row for a
-- missing delivery.
CREATE OR ALTER PROCEDURE PIE_REMISION_PARTE (REMISION INTEGER, TIPO INTEGER = NULL, DOC INTEGER = NULL,
                                              TOMA VARCHAR(32000) = NULL)
RETURNS (DTOPORC NUMERIC(15,2), DTOMONTO NUMERIC(15,2), ADICIONAL NUMERIC(15,2), EXTRA NUMERIC(15,2))
AS
  DECLARE VARIABLE DTO NUMERIC(15,2);
  DECLARE VARIABLE ADIC NUMERIC(15,2);
  DECLARE VARIABLE EXT NUMERIC(15,2);
  DECLARE VARIABLE O_DTO NUMERIC(18,2);
  DECLARE VARIABLE O_ADIC NUMERIC(18,2);
  DECLARE VARIABLE O_EXT NUMERIC(18,2);
  DECLARE VARIABLE W NUMERIC(18,8);
  DECLARE VARIABLE H NUMERIC(18,8);
  DECLARE VARIABLE Q_W NUMERIC(18,8);
  DECLARE VARIABLE Q_H NUMERIC(18,8);
  DECLARE VARIABLE PROPIO NUMERIC(18,8);
  -- X's share of H of W less O; the rest of X once H reaches W.
  DECLARE FUNCTION SU_PARTE (X NUMERIC(15,2), O NUMERIC(18,2), H NUMERIC(18,8), W NUMERIC(18,8)) RETURNS NUMERIC(15,2)
  AS
    DECLARE VARIABLE R NUMERIC(18,2);
  BEGIN
    IF (H >= W) THEN
      RETURN X - O;
    R = MULTIPLIQUE_DIVIDA(X, H, W, 2) - O;
    IF (SIGN(R) = -SIGN(X)) THEN
      R = 0;
    RETURN R;
  END
BEGIN
  FOR SELECT COALESCE(REPR_DTOPORC, 0), COALESCE(REPR_DTOMONTO, 0), COALESCE(REPR_ADICIONAL, 0), COALESCE(REPR_EXTRA, 0)
        FROM REMISION_PROVEEDOR WHERE REPR_ID = :REMISION
        INTO :DTOPORC, :DTO, :ADIC, :EXT
  DO
  BEGIN
    SELECT COALESCE(SUM(PIRE_DTOMONTO), 0), COALESCE(SUM(PIRE_ADICIONAL), 0), COALESCE(SUM(PIRE_EXTRA), 0)
      FROM PIES_REMISION
     WHERE REPR_ID = :REMISION AND (PIRE_TIPO IS DISTINCT FROM :TIPO OR PIRE_DOC IS DISTINCT FROM :DOC)
      INTO :O_DTO, :O_ADIC, :O_EXT;
    W = 1;
    H = 1;
    PROPIO = 1;
    IF (DOC IS NOT NULL) THEN
    BEGIN
      SELECT COALESCE(SUM(NETO + CONSUMO), 0), COALESCE(SUM(NETO_HASTA + CONSUMO_HASTA), 0), COALESCE(SUM(CANT), 0),
             COALESCE(SUM(IIF(HASTA < CANT, HASTA, CANT)), 0), COALESCE(SUM(PROPIO), 0)
        FROM PARTE_REMISION_FACTURA(:REMISION, :TIPO, :DOC, :TOMA)
        INTO :W, :H, :Q_W, :Q_H, :PROPIO;
      IF (W = 0) THEN
      BEGIN
        W = Q_W;
        H = Q_H;
      END
      IF (TIPO <> 21) THEN
        PROPIO = 1;
    END
    IF (PROPIO = 0) THEN
    BEGIN
      DTOMONTO = 0;
      ADICIONAL = 0;
      EXTRA = 0;
    END
    ELSE
    BEGIN
      DTOMONTO = SU_PARTE(DTO, O_DTO, H, W);
      ADICIONAL = SU_PARTE(ADIC, O_ADIC, H, W);
      EXTRA = SU_PARTE(EXT, O_EXT, H, W);
    END
    SUSPEND;
  END
END^

-- ANOTE_PIES_REMISION: writes again the PIES_REMISION rows of the documents noted in
-- PIES_POR_ANOTAR, invoices first, each in the order of its id, and forgets them: a live
-- invoice one row per supplier delivery its crossings take, a live return against a
-- delivery with no invoice one row for that delivery while it has lines; an annulled or
-- deleted document none. A row holds what PIE_REMISION_PARTE says the document bills, its
-- own old rows left out.
CREATE OR ALTER PROCEDURE ANOTE_PIES_REMISION
AS
  DECLARE VARIABLE TIPO INTEGER;
  DECLARE VARIABLE DOC INTEGER;
  DECLARE VARIABLE RUN INTEGER;
  DECLARE VARIABLE ANULADO CHAR(1);
  DECLARE VARIABLE REMISION INTEGER;
BEGIN
  WHILE (1 = 1) DO
  BEGIN
    TIPO = NULL;
    SELECT FIRST 1 PIPA_TIPO, PIPA_DOC FROM PIES_POR_ANOTAR ORDER BY PIPA_TIPO, PIPA_DOC INTO :TIPO, :DOC;
    IF (TIPO IS NULL) THEN
      LEAVE;
    DELETE FROM PIES_POR_ANOTAR WHERE PIPA_TIPO = :TIPO AND PIPA_DOC = :DOC;
    DELETE FROM PIES_REMISION WHERE PIRE_TIPO = :TIPO AND PIRE_DOC = :DOC;
    ANULADO = NULL;
    RUN = NULL;
    SELECT FIRST 1 ANULADO, CONSOLIDA FROM DOCUMENTO_COMPRA (:TIPO, :DOC) INTO :ANULADO, :RUN;
    IF (COALESCE(ANULADO, 'S') <> 'S') THEN
      FOR SELECT DISTINCT COFA_IDORI FROM CONSOLIDADO_FALTANTES
           WHERE :TIPO = 21 AND COFA_ID = :RUN AND COFA_TIPODES = 21 AND COFA_IDDES = :DOC AND COFA_TIPOORI = 22
             AND COFA_CANTCR > 0
          UNION
          SELECT DVCO_REMID FROM DEVOLUCIONES_COMPRAS D
           WHERE :TIPO = 24 AND D.DVCO_ID = :DOC AND D.DVCO_REMID > 0 AND COALESCE(D.DVCO_FACTID, 0) = 0
             AND EXISTS (SELECT 1 FROM DEVOLUCIONES_COMPRAS_DET L WHERE L.DVCO_ID = D.DVCO_ID
                            AND COALESCE(L.DVCD_ANULADO, 'N') <> 'S' AND L.DVCD_CANT <> 0)
          ORDER BY 1
          INTO :REMISION
      DO
        INSERT INTO PIES_REMISION (REPR_ID, PIRE_TIPO, PIRE_DOC, PIRE_DTOMONTO, PIRE_ADICIONAL, PIRE_EXTRA)
        SELECT :REMISION, :TIPO, :DOC, DTOMONTO, ADICIONAL, EXTRA FROM PIE_REMISION_PARTE(:REMISION, :TIPO, :DOC);
  END
END^

-- ANOTE_PIE_DOCUMENTO (TIPO, DOC): notes a saved invoice (21) or return (24) for
-- ANOTE_PIES_REMISION.
CREATE OR ALTER PROCEDURE ANOTE_PIE_DOCUMENTO (TIPO INTEGER, DOC INTEGER)
AS
  DECLARE VARIABLE NADA INTEGER;
BEGIN
  IF (DOC IS NULL OR DOC <= 0) THEN
    EXIT;
  NADA = RDB$SET_CONTEXT('USER_TRANSACTION', 'PIES_POR_ANOTAR', 'S');
  UPDATE OR INSERT INTO PIES_POR_ANOTAR (PIPA_TIPO, PIPA_DOC) VALUES (:TIPO, :DOC) MATCHING (PIPA_TIPO, PIPA_DOC);
END^

-- PARTES_REMISION_OTRAS (REMISION, NIIF, TIPO, DOC, DE): what the live documents other than
-- DOC of type TIPO (invoices not annulled, returns not annulled) posted of supplier
-- delivery REMISION in book NIIF (PARTES_REMISION), summed per document type, part and
-- line; of part DE alone when given.
CREATE OR ALTER PROCEDURE PARTES_REMISION_OTRAS (REMISION INTEGER, NIIF SMALLINT, TIPO INTEGER, DOC INTEGER,
                                                 DE VARCHAR(20) = NULL)
RETURNS (TOMA INTEGER, PARTE VARCHAR(20), LINEA INTEGER, CANT NUMERIC(18,8), VALOR NUMERIC(18,2),
         IVA NUMERIC(18,2), CONSUMO NUMERIC(18,2))
AS
BEGIN
  FOR SELECT P.PARE_TIPO, P.PARE_PARTE, P.RPVD_ID, COALESCE(SUM(P.PARE_CANT), 0), COALESCE(SUM(P.PARE_VALOR), 0),
             COALESCE(SUM(P.PARE_IVA), 0), COALESCE(SUM(P.PARE_CONSUMO), 0)
        FROM PARTES_REMISION_VIVAS P
       WHERE P.REPR_ID = :REMISION AND P.PARE_NIIF = :NIIF AND P.PARE_PARTE = COALESCE(:DE, P.PARE_PARTE)
         AND NOT (P.PARE_TIPO = :TIPO AND P.PARE_DOC = :DOC)
       GROUP BY P.PARE_TIPO, P.PARE_PARTE, P.RPVD_ID
        INTO :TOMA, :PARTE, :LINEA, :CANT, :VALOR, :IVA, :CONSUMO
  DO
    SUSPEND;
END^

-- TOME_REMISION (TIPO, DOC, REMISION, NIIF): writes into PARTES_REMISION the lines of
-- supplier delivery REMISION that document DOC takes in book NIIF, by its own units of each
-- line: invoice DOC (TIPO 21) the base units its crossings took, return DOC (24) those its
-- lines give back (DEVUELTO_LINEA, as REPARTA_DEVOLUCION spread them). So what another
-- document holds of the line, posted or not, never becomes this one's. Each line's net, VAT
-- and consumption share is what the live documents hold of the line with this one (their
-- units over the line's, to the cent, halves away from zero; the whole amount once the
-- line is taken whole) less what the others posted.
CREATE OR ALTER PROCEDURE TOME_REMISION (TIPO INTEGER, DOC INTEGER, REMISION INTEGER, NIIF SMALLINT)
AS
  DECLARE VARIABLE LINEA INTEGER;
  DECLARE VARIABLE CANT NUMERIC(18,8);
  DECLARE VARIABLE TOTAL NUMERIC(15,2);
  DECLARE VARIABLE NETO NUMERIC(18,2);
  DECLARE VARIABLE IVA NUMERIC(15,2);
  DECLARE VARIABLE CONSUMO NUMERIC(15,2);
  DECLARE VARIABLE BRUTO NUMERIC(18,2);
  DECLARE VARIABLE Q NUMERIC(18,8);
  DECLARE VARIABLE Q_O NUMERIC(18,8);
  DECLARE VARIABLE N_O NUMERIC(18,2);
  DECLARE VARIABLE I_O NUMERIC(18,2);
  DECLARE VARIABLE C_O NUMERIC(18,2);
  DECLARE VARIABLE C_LINEA INTEGER;
  DECLARE VARIABLE C_CANT NUMERIC(18,8);
  -- The document's own units summed per line (an invoice's crossings, a return's spread),
  -- read alongside the lines in one pass.
  DECLARE PROPIAS CURSOR FOR (
    SELECT COFA_IDLIN, SUM(COFA_CANTCR) CANT FROM CONSOLIDADO_FALTANTES
     WHERE :TIPO = 21 AND COFA_TIPOORI = 22 AND COFA_IDORI = :REMISION AND COFA_TIPODES = 21 AND COFA_IDDES = :DOC
       AND COFA_CANTCR > 0 AND COFA_IDLIN IS NOT NULL
     GROUP BY COFA_IDLIN
    UNION ALL
    SELECT DELI_LINEA, SUM(DELI_CANT) FROM DEVUELTO_LINEA
     WHERE :TIPO = 24 AND DVCO_ID = :DOC AND DELI_TIPO = 22 AND DELI_FUENTE = :REMISION
     GROUP BY DELI_LINEA
     ORDER BY 1);
BEGIN
  DELETE FROM PARTES_REMISION
   WHERE REPR_ID = :REMISION AND PARE_NIIF = :NIIF AND PARE_TIPO = :TIPO AND PARE_DOC = :DOC;
  OPEN PROPIAS;
  FETCH PROPIAS INTO :C_LINEA, :C_CANT;
  IF (ROW_COUNT = 0) THEN
    C_LINEA = NULL;
  FOR SELECT RPVD_ID, CANT_BASE(RPVD_CANT, RPVD_FACTOR), COALESCE(RPVD_TOTAL, 0), COALESCE(RPVD_IVAMONTO, 0),
             COALESCE(RPVD_CONSUMO, 0),
             CAST(MULTIPLIQUE_DIVIDA(COALESCE(RPVD_CANT, 0), COALESCE(RPVD_PRUNIT, 0) - COALESCE(RPVD_DTOMONTO, 0), 1, 2)
                  AS NUMERIC(18,2))
        FROM REMISION_PROVEEDOR_DET
       WHERE REPR_ID = :REMISION AND COALESCE(RPVD_ANULADO, 'N') <> 'S'
       ORDER BY RPVD_ID
        INTO :LINEA, :CANT, :TOTAL, :IVA, :CONSUMO, :BRUTO
  DO
  BEGIN
    WHILE (C_LINEA IS NOT NULL AND C_LINEA < LINEA) DO
    BEGIN
      FETCH PROPIAS INTO :C_LINEA, :C_CANT;
      IF (ROW_COUNT = 0) THEN
        C_LINEA = NULL;
    END
    Q = IIF(C_LINEA = LINEA, C_CANT, 0);
    IF (Q <> 0) THEN
    BEGIN
      -- What the other live documents posted of the line (the table's key leads to its rows).
      SELECT COALESCE(SUM(P.PARE_CANT), 0), COALESCE(SUM(P.PARE_VALOR), 0), COALESCE(SUM(P.PARE_IVA), 0),
             COALESCE(SUM(P.PARE_CONSUMO), 0)
        FROM PARTES_REMISION_VIVAS P
       WHERE P.REPR_ID = :REMISION AND P.PARE_NIIF = :NIIF AND P.PARE_PARTE = 'LINEA' AND P.RPVD_ID = :LINEA
         AND NOT (P.PARE_TIPO = :TIPO AND P.PARE_DOC = :DOC)
        INTO :Q_O, :N_O, :I_O, :C_O;
      NETO = IIF(TOTAL <> 0, TOTAL - IVA - CONSUMO, BRUTO);
      INSERT INTO PARTES_REMISION (REPR_ID, PARE_NIIF, PARE_PARTE, RPVD_ID, PARE_TIPO, PARE_DOC, PARE_CANT, PARE_VALOR,
                                   PARE_IVA, PARE_CONSUMO)
      VALUES (:REMISION, :NIIF, 'LINEA', :LINEA, :TIPO, :DOC, :Q, PARTE_TOMADA(:NETO, :Q_O + :Q, :CANT) - :N_O,
              PARTE_TOMADA(:IVA, :Q_O + :Q, :CANT) - :I_O, PARTE_TOMADA(:CONSUMO, :Q_O + :Q, :CANT) - :C_O);
    END
  END
  CLOSE PROPIAS;
END^

-- LINEAS_DOC_COMPRA (TIPO, ID, FACTURA, TOMA, NIIF): the live lines of a purchase document with their net
-- (total less VAT and consumption; quantity x unit cost when the line has no total), VAT,
-- consumption and VAT rate. With FACTURA, the lines of supplier delivery ID (TIPO 22) that
-- document FACTURA of type TOMA (21 invoice, 24 return) took in book NIIF, each with the
-- share of its amounts that document posted (PARTES_REMISION, TOME_REMISION).
CREATE OR ALTER PROCEDURE LINEAS_DOC_COMPRA (TIPO INTEGER, ID INTEGER, FACTURA INTEGER = NULL, TOMA INTEGER = 21,
                                             NIIF SMALLINT = 0)
RETURNS (ARTICULO VARCHAR(15), BODEGA VARCHAR(2), NETO NUMERIC(15,2), IVA NUMERIC(15,2),
         CONSUMO NUMERIC(15,2), TIVA INTEGER, IVAPORC NUMERIC(15,2))
AS
  DECLARE VARIABLE TOTAL NUMERIC(15,2);
  DECLARE VARIABLE BRUTO NUMERIC(18,2);
BEGIN
  IF (TIPO = 21) THEN
    -- The quantity's eight decimals times 10^4 are whole ten-thousandths: the product by
    -- the unit cost less its discount is exact before its one rounding to the cent.
    FOR SELECT ARTI_COD, BODE_COD, COALESCE(FCDE_TOTAL, 0), COALESCE(FCDE_IVAMONTO, 0), COALESCE(FCDE_CONSUMO, 0),
               FCDE_TIVA, COALESCE(FCDE_IVAPORC, 0),
               CAST(MULTIPLIQUE_DIVIDA(CAST(CAST(COALESCE(FCDE_CANT, 0) * 100 AS NUMERIC(18,6)) * 100 AS NUMERIC(18,4)),
                                       COALESCE(FCDE_PRUNIT, 0) - COALESCE(FCDE_DTOMONTO, 0), 10000, 2) AS NUMERIC(18,2))
          FROM FACTURAS_COMPRAS_DETALLE WHERE FACO_ID = :ID AND COALESCE(FCDE_ANULADO, 'N') <> 'S'
          ORDER BY FCDE_ITEM, FCDE_ID
          INTO :ARTICULO, :BODEGA, :TOTAL, :IVA, :CONSUMO, :TIVA, :IVAPORC, :BRUTO
    DO
    BEGIN
      NETO = IIF(TOTAL <> 0, TOTAL - IVA - CONSUMO, BRUTO);
      SUSPEND;
    END
  ELSE IF (TIPO = 24) THEN
    FOR SELECT ARTI_COD, BODE_COD, COALESCE(DVCD_TOTAL, 0), COALESCE(DVCD_IVAMONTO, 0), COALESCE(DVCD_CONSUMO, 0),
               DVCD_TIVA, COALESCE(DVCD_IVAPORC, 0),
               CAST(MULTIPLIQUE_DIVIDA(COALESCE(DVCD_CANT, 0), COALESCE(DVCD_PRUNIT, 0) - COALESCE(DVCD_DTOMONTO, 0), 1, 2) AS NUMERIC(18,2))
          FROM DEVOLUCIONES_COMPRAS_DET WHERE DVCO_ID = :ID AND COALESCE(DVCD_ANULADO, 'N') <> 'S'
          ORDER BY DVCD_ITEM, DVCD_ID
          INTO :ARTICULO, :BODEGA, :TOTAL, :IVA, :CONSUMO, :TIVA, :IVAPORC, :BRUTO
    DO
    BEGIN
      NETO = IIF(TOTAL <> 0, TOTAL - IVA - CONSUMO, BRUTO);
      SUSPEND;
    END
  ELSE IF (TIPO = 22 AND FACTURA IS NOT NULL) THEN
  BEGIN
    TIVA = NULL;
    FOR SELECT L.ARTI_COD, L.BODE_COD, COALESCE(L.RPVD_IVAPORC, 0), P.PARE_VALOR, P.PARE_IVA, P.PARE_CONSUMO
          FROM PARTES_REMISION P JOIN REMISION_PROVEEDOR_DET L ON L.RPVD_ID = P.RPVD_ID
         WHERE P.REPR_ID = :ID AND P.PARE_NIIF = :NIIF AND P.PARE_PARTE = 'LINEA' AND P.PARE_TIPO = :TOMA
           AND P.PARE_DOC = :FACTURA
         ORDER BY P.RPVD_ID
          INTO :ARTICULO, :BODEGA, :IVAPORC, :NETO, :IVA, :CONSUMO
    DO
      SUSPEND;
  END
  ELSE IF (TIPO = 22) THEN
    FOR SELECT ARTI_COD, BODE_COD, COALESCE(RPVD_TOTAL, 0), COALESCE(RPVD_IVAMONTO, 0), COALESCE(RPVD_CONSUMO, 0),
               CAST(NULL AS INTEGER), COALESCE(RPVD_IVAPORC, 0),
               CAST(MULTIPLIQUE_DIVIDA(COALESCE(RPVD_CANT, 0), COALESCE(RPVD_PRUNIT, 0) - COALESCE(RPVD_DTOMONTO, 0), 1, 2) AS NUMERIC(18,2))
          FROM REMISION_PROVEEDOR_DET WHERE REPR_ID = :ID AND COALESCE(RPVD_ANULADO, 'N') <> 'S'
          ORDER BY RPVD_ITEM, RPVD_ID
          INTO :ARTICULO, :BODEGA, :TOTAL, :IVA, :CONSUMO, :TIVA, :IVAPORC, :BRUTO
    DO
    BEGIN
      NETO = IIF(TOTAL <> 0, TOTAL - IVA - CONSUMO, BRUTO);
      SUSPEND;
    END
END^

-- CENTRO_CUENTA_COMPRA: the cost centre a line on CUENTA takes when its chart (NIIF 1:
-- the NIIF chart) asks for one: the series' (MODO "P") or the warehouse's; else none.
CREATE OR ALTER PROCEDURE CENTRO_CUENTA_COMPRA (
  CUENTA  VARCHAR(20),
  NIIF    SMALLINT,
  MODO    VARCHAR(1),
  TIPO    INTEGER,
  PREF    VARCHAR(4),
  BODEGA  VARCHAR(2))
RETURNS (PROY VARCHAR(4), CENTRO VARCHAR(4), SUBC VARCHAR(4))
AS
  DECLARE VARIABLE PIDE CHAR(1) = 'N';
BEGIN
  IF (CUENTA IS NOT NULL AND NIIF = 0) THEN
    SELECT CUEN_CENTRO FROM CUENTAS WHERE CUEN_COD = :CUENTA INTO :PIDE;
  ELSE IF (CUENTA IS NOT NULL) THEN
    SELECT CUEN_CENTRO FROM CUENTAS_NIIF WHERE CUEN_COD = :CUENTA INTO :PIDE;
  IF (PIDE = 'S' AND MODO = 'P') THEN
    SELECT PREF_PROY, PREF_CENTRO, PREF_SUBC FROM PREFIJOS WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREF
      INTO :PROY, :CENTRO, :SUBC;
  ELSE IF (PIDE = 'S') THEN
    SELECT BODE_PROY, BODE_CENTRO, BODE_SUBC FROM BODEGA WHERE BODE_COD = :BODEGA INTO :PROY, :CENTRO, :SUBC;
  SUSPEND;
END^

-- CUENTAS_PARTE_COMPRA: where one part of a purchase document goes under the code CODIGO.
-- "A" and "I" answer one row per document line (ARTICULO the line's article, PESO the
-- line's weight for the part: VAT for IVA, consumption for CONSUMO, the net otherwise;
-- NETO the line's net); "P", "K" and any other code one row without article (weights 1).
-- "N" answers nothing. CUENTA is null when the source names no account (NIIF 1: the NIIF
-- account, "P" through the equivalence of the supplier's account). An account asking for
-- a cost centre takes the line's warehouse's (MODO "B") or the series' (MODO "P").
-- DETALLE is the article a posted line carries: the row's article when its account is an
-- inventory account (CUEN_TIPO "I" of the part's chart); a "K" or "P" account of that
-- type answers one row per document line too, as "A" does. With FACTURA, the lines are the
-- share of supplier delivery ID that document FACTURA of type TOMA took (LINEAS_DOC_COMPRA).
CREATE OR ALTER PROCEDURE CUENTAS_PARTE_COMPRA (
  TIPO      INTEGER,
  ID        INTEGER,
  PARTE     VARCHAR(20),
  CODIGO    VARCHAR(1),
  CUENTA_K  VARCHAR(20),
  NIIF      SMALLINT,
  NIT       VARCHAR(20),
  BODE_DOC  VARCHAR(2),
  PREF      VARCHAR(4),
  MODO      VARCHAR(1),
  FACTURA   INTEGER = NULL,
  TOMA      INTEGER = 21)
RETURNS (CUENTA VARCHAR(20), ARTICULO VARCHAR(15), PROY VARCHAR(4), CENTRO VARCHAR(4), SUBC VARCHAR(4),
         PESO NUMERIC(15,2), NETO NUMERIC(15,2), DETALLE VARCHAR(15))
AS
  DECLARE VARIABLE BODEGA VARCHAR(2);
  DECLARE VARIABLE IVA NUMERIC(15,2);
  DECLARE VARIABLE CONSUMO NUMERIC(15,2);
  DECLARE VARIABLE TIVA INTEGER;
  DECLARE VARIABLE IVAPORC NUMERIC(15,2);
  DECLARE VARIABLE FIJA VARCHAR(20);
BEGIN
  CODIGO = UPPER(TRIM(COALESCE(CODIGO, '')));
  IF (CODIGO = 'N') THEN
    EXIT;
  -- The account of "P" and "K" (one for the whole document).
  FIJA = NULL;
  IF (CODIGO = 'P') THEN
  BEGIN
    SELECT CASE :PARTE WHEN 'CXP' THEN PROV_CTAPAGAR WHEN 'RETEFUENTE' THEN PROV_CTARTFTE
                       WHEN 'RETEIVA' THEN PROV_CTARTIVA WHEN 'RETEICA' THEN PROV_CTARTICA
                       WHEN 'RETECREE' THEN PROV_CTARTCREE END
      FROM PROVEEDORES WHERE TERC_NIT = :NIT INTO :FIJA;
    FIJA = NULLIF(TRIM(FIJA), '');
    IF (NIIF = 1 AND FIJA IS NOT NULL) THEN
      FIJA = (SELECT NULLIF(TRIM(CUEN_EQNIIF), '') FROM CUENTAS WHERE CUEN_COD = :FIJA);
  END
  ELSE IF (CODIGO <> 'A' AND CODIGO <> 'I') THEN
    FIJA = NULLIF(TRIM(CUENTA_K), '');

  IF (CODIGO IN ('A', 'I') OR (FIJA IS NOT NULL AND
      (SELECT IIF(:NIIF = 1, (SELECT CUEN_TIPO FROM CUENTAS_NIIF WHERE CUEN_COD = :FIJA),
                             (SELECT CUEN_TIPO FROM CUENTAS WHERE CUEN_COD = :FIJA)) FROM RDB$DATABASE) = 'I')) THEN
  BEGIN
    FOR SELECT ARTICULO, BODEGA, NETO, IVA, CONSUMO, TIVA, IVAPORC FROM LINEAS_DOC_COMPRA(:TIPO, :ID, :FACTURA, :TOMA, :NIIF)
        INTO :ARTICULO, :BODEGA, :NETO, :IVA, :CONSUMO, :TIVA, :IVAPORC
    DO
    BEGIN
      CUENTA = NULL;
      IF (FIJA IS NOT NULL) THEN
        CUENTA = FIJA;
      ELSE IF (CODIGO = 'A' AND NIIF = 0) THEN
        SELECT CASE :PARTE WHEN 'INVENTARIO' THEN COAR_CTAINV WHEN 'IVA' THEN COAR_CTAIVAC
                           WHEN 'CONSUMO' THEN COAR_CTACONS WHEN 'RETEFUENTE' THEN COAR_CTARTFTE END
          FROM CONTABIL_ARTICULO WHERE ARTI_COD = :ARTICULO INTO :CUENTA;
      ELSE IF (CODIGO = 'A') THEN
        SELECT CASE :PARTE WHEN 'INVENTARIO' THEN COAR_CTAINV WHEN 'IVA' THEN COAR_CTAIVAC
                           WHEN 'CONSUMO' THEN COAR_CTACONS WHEN 'RETEFUENTE' THEN COAR_CTARTFTE END
          FROM CONTABIL_ARTICULO_NIIF WHERE ARTI_COD = :ARTICULO INTO :CUENTA;
      ELSE
        SELECT FIRST 1 CASE WHEN :PARTE = 'INVENTARIO' AND :NIIF = 0 THEN TAIV_CTAINV
                            WHEN :PARTE = 'INVENTARIO' THEN TAIV_CTAINVNIIF
                            WHEN :PARTE = 'IVA' AND :NIIF = 0 THEN TAIV_CTAIVACMP
                            WHEN :PARTE = 'IVA' THEN TAIV_CTAIVACNIIF END
          FROM TARIFA_IVA
         WHERE TAIV_COD = :TIVA OR (:TIVA IS NULL AND TAIV_PORC = :IVAPORC)
         ORDER BY TAIV_COD
          INTO :CUENTA;
      CUENTA = NULLIF(TRIM(CUENTA), '');
      DETALLE = NULL;
      IF (CUENTA IS NOT NULL AND
          (SELECT IIF(:NIIF = 1, (SELECT CUEN_TIPO FROM CUENTAS_NIIF WHERE CUEN_COD = :CUENTA),
                                 (SELECT CUEN_TIPO FROM CUENTAS WHERE CUEN_COD = :CUENTA)) FROM RDB$DATABASE) = 'I') THEN
        DETALLE = ARTICULO;
      PESO = CASE PARTE WHEN 'IVA' THEN IVA WHEN 'CONSUMO' THEN CONSUMO ELSE NETO END;
      IF (BODEGA IS NULL) THEN
        BODEGA = BODE_DOC;
      SELECT PROY, CENTRO, SUBC FROM CENTRO_CUENTA_COMPRA(:CUENTA, :NIIF, :MODO, :TIPO, :PREF, :BODEGA)
        INTO :PROY, :CENTRO, :SUBC;
      SUSPEND;
    END
    EXIT;
  END

  ARTICULO = NULL;
  DETALLE = NULL;
  PESO = 1;
  NETO = 1;
  CUENTA = FIJA;
  SELECT PROY, CENTRO, SUBC FROM CENTRO_CUENTA_COMPRA(:CUENTA, :NIIF, :MODO, :TIPO, :PREF, :BODE_DOC)
    INTO :PROY, :CENTRO, :SUBC;
  SUSPEND;
END^

-- POSTE_PARTE_COMPRA: posts the amount VALOR of one part (DEBITO 1: a debit of an
-- invoice; ENTRADA 0 turns every side round) on the accounts CUENTAS_PARTE_COMPRA gives,
-- from item ITEM + 1 on, one line per account, cost centre and carried article. A source
-- without account writes an error row naming the part and the article or supplier, then
-- DONDE (type TIPOERR, document IDERR, else ID) and posts nothing of the part. FACTURA: the
-- part belongs to supplier delivery ID and is shared over what document FACTURA of type
-- TOMA (21 invoice, 24 return) took of its lines (CUENTAS_PARTE_COMPRA). Answers the error
-- rows written and the last item used.
CREATE OR ALTER PROCEDURE POSTE_PARTE_COMPRA (
  IDC        INTEGER,
  ITEM       INTEGER,
  TIPO       INTEGER,
  ID         INTEGER,
  TIPOERR    INTEGER,
  PARTE      VARCHAR(20),
  CODIGO     VARCHAR(1),
  CUENTA_K   VARCHAR(20),
  NIIF       SMALLINT,
  VALOR      NUMERIC(15,2),
  DEBITO     SMALLINT,
  ENTRADA    SMALLINT,
  NIT        VARCHAR(20),
  BODE_DOC   VARCHAR(2),
  PREF       VARCHAR(4),
  MODO       VARCHAR(1),
  CONCEPTO   VARCHAR(60),
  REF        VARCHAR(8),
  BASE       NUMERIC(15,2),
  PORC       NUMERIC(15,4),
  DOCTIPON   INTEGER,
  DOCNUMERO  VARCHAR(10),
  DOCVENCE   DATE,
  FACTURA    INTEGER = NULL,
  IDERR      INTEGER = NULL,
  DONDE      VARCHAR(40) = NULL,
  TOMA       INTEGER = 21)
RETURNS (ERRORES INTEGER, ULTIMO INTEGER)
AS
  DECLARE VARIABLE W NUMERIC(18,2);
  DECLARE VARIABLE WN NUMERIC(18,2);
  DECLARE VARIABLE WT NUMERIC(18,2);
  DECLARE VARIABLE FILAS INTEGER;
  DECLARE VARIABLE ARTICULO VARCHAR(15);
  DECLARE VARIABLE CUENTA VARCHAR(20);
  DECLARE VARIABLE PROY VARCHAR(4);
  DECLARE VARIABLE CENTRO VARCHAR(4);
  DECLARE VARIABLE SUBC VARCHAR(4);
  DECLARE VARIABLE P NUMERIC(18,2);
  DECLARE VARIABLE PARTE_VALOR NUMERIC(15,2);
  DECLARE VARIABLE SUMA NUMERIC(18,2);
  DECLARE VARIABLE PRIMERO NUMERIC(18,2);
  DECLARE VARIABLE N INTEGER;
  DECLARE VARIABLE LADO SMALLINT;
  DECLARE VARIABLE ORIGEN VARCHAR(60);
BEGIN
  ERRORES = 0;
  ULTIMO = ITEM;
  CODIGO = UPPER(TRIM(COALESCE(CODIGO, '')));
  IF (COALESCE(VALOR, 0) = 0 OR CODIGO = 'N') THEN
  BEGIN
    SUSPEND;
    EXIT;
  END

  -- A code other than "A" and "I" gives one row without article and weight 1 (unless its
  -- account is an inventory account, shared by article below): the whole amount goes on
  -- its account (or, without one, one error row), as the sharing below would leave it,
  -- without its four passes and their sorts.
  N = 0;
  ARTICULO = NULL;
  IF (CODIGO NOT IN ('A', 'I')) THEN
    SELECT FIRST 1 1, CUENTA, PROY, CENTRO, SUBC, DETALLE
      FROM CUENTAS_PARTE_COMPRA(:TIPO, :ID, :PARTE, :CODIGO, :CUENTA_K, :NIIF, :NIT, :BODE_DOC, :PREF, :MODO, :FACTURA, :TOMA)
      INTO :N, :CUENTA, :PROY, :CENTRO, :SUBC, :ARTICULO;
  IF (N = 1 AND ARTICULO IS NULL) THEN
  BEGIN
    IF (CUENTA IS NULL) THEN
    BEGIN
      ORIGEN = IIF(CODIGO = 'P', ' del proveedor ' || COALESCE(NIT, ''), ' en la interfaz contable');
      INSERT INTO ERRORES (ERRO_TIPODOC, ERRO_IDDOC, ERRO_CODIGO, ERRO_CADENA)
      VALUES (:TIPOERR, COALESCE(:IDERR, :ID), :PARTE,
              LEFT('No se definió la cuenta ' || IIF(:NIIF = 1, CAST('NIIF ' AS VARCHAR(5)), CAST('' AS VARCHAR(5))) || 'de ' || :PARTE || :ORIGEN || COALESCE(:DONDE, ''), 255));
      ERRORES = 1;
      SUSPEND;
      EXIT;
    END
    PARTE_VALOR = VALOR;
    LADO = DEBITO;
    IF (ENTRADA = 0) THEN
      LADO = 1 - LADO;
    IF (PARTE_VALOR < 0) THEN
    BEGIN
      PARTE_VALOR = -PARTE_VALOR;
      LADO = 1 - LADO;
    END
    ULTIMO = ULTIMO + 1;
    INSERT INTO CONTABILIZACION_DET_TODA (CNTB_ID, CNDE_ITEM, CNDE_CUENTA, CNDE_TERC, CNDE_PROY, CNDE_CENTRO, CNDE_SUBC,
                                     CNDE_CONC, CNDE_REF, CNDE_BASE, CNDE_PORC, CNDE_DEBITOS, CNDE_CREDITOS,
                                     CNDE_DOCVENCE, CNDE_DOCTIPON, CNDE_DOCNUMERO, CNDE_DOCTIPOA, CNDE_DOCAPLICAR)
    VALUES (:IDC, :ULTIMO, :CUENTA, :NIT, :PROY, :CENTRO, :SUBC,
            LEFT(COALESCE(:CONCEPTO, :PARTE), 60), :REF, COALESCE(:BASE, 0), COALESCE(:PORC, 0),
            IIF(:LADO = 1, :PARTE_VALOR, 0), IIF(:LADO = 1, 0, :PARTE_VALOR),
            :DOCVENCE, :DOCTIPON, :DOCNUMERO, :DOCTIPON, :DOCNUMERO);
    SUSPEND;
    EXIT;
  END

  SELECT COUNT(*), COALESCE(SUM(PESO), 0), COALESCE(SUM(NETO), 0)
    FROM CUENTAS_PARTE_COMPRA(:TIPO, :ID, :PARTE, :CODIGO, :CUENTA_K, :NIIF, :NIT, :BODE_DOC, :PREF, :MODO, :FACTURA, :TOMA)
    INTO :FILAS, :W, :WN;
  -- Shared by the part's weight; by the net when no line carries any; else all to the first.
  FOR SELECT ARTICULO FROM CUENTAS_PARTE_COMPRA(:TIPO, :ID, :PARTE, :CODIGO, :CUENTA_K, :NIIF, :NIT, :BODE_DOC, :PREF, :MODO, :FACTURA, :TOMA)
       WHERE CUENTA IS NULL AND (ARTICULO IS NULL OR PESO <> 0 OR (:W = 0 AND NETO <> 0))
       GROUP BY ARTICULO
       INTO :ARTICULO
  DO
  BEGIN
    ORIGEN = CASE WHEN ARTICULO IS NOT NULL AND CODIGO = 'I' THEN ' de la tarifa de IVA del artículo ' || ARTICULO
                  WHEN ARTICULO IS NOT NULL THEN ' del artículo ' || ARTICULO
                  WHEN CODIGO = 'P' THEN ' del proveedor ' || COALESCE(NIT, '')
                  ELSE ' en la interfaz contable' END;
    INSERT INTO ERRORES (ERRO_TIPODOC, ERRO_IDDOC, ERRO_CODIGO, ERRO_CADENA)
    VALUES (:TIPOERR, COALESCE(:IDERR, :ID), :PARTE,
            LEFT('No se definió la cuenta ' || IIF(:NIIF = 1, CAST('NIIF ' AS VARCHAR(5)), CAST('' AS VARCHAR(5))) || 'de ' || :PARTE || :ORIGEN || COALESCE(:DONDE, ''), 255));
    ERRORES = ERRORES + 1;
  END
  IF (ERRORES = 0 AND FILAS = 0) THEN
  BEGIN
    INSERT INTO ERRORES (ERRO_TIPODOC, ERRO_IDDOC, ERRO_CODIGO, ERRO_CADENA)
    VALUES (:TIPOERR, COALESCE(:IDERR, :ID), :PARTE, LEFT('No se definió la cuenta de ' || :PARTE || ': el documento no tiene líneas', 255));
    ERRORES = 1;
  END
  IF (ERRORES > 0) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END

  WT = IIF(W <> 0, W, WN);
  -- First pass: the rounded shares, to leave the cents to the largest group.
  SUMA = 0;
  PRIMERO = NULL;
  FOR SELECT IIF(:W <> 0, SUM(PESO), SUM(NETO)) FROM CUENTAS_PARTE_COMPRA(:TIPO, :ID, :PARTE, :CODIGO, :CUENTA_K, :NIIF, :NIT, :BODE_DOC, :PREF, :MODO, :FACTURA, :TOMA)
       WHERE CUENTA IS NOT NULL
       GROUP BY CUENTA, PROY, CENTRO, SUBC, DETALLE
       ORDER BY 1 DESC, CUENTA, PROY, CENTRO, SUBC, DETALLE
       INTO :P
  DO
  BEGIN
    PARTE_VALOR = IIF(WT = 0, 0, CAST(MULTIPLIQUE_DIVIDA(VALOR, P, WT, 2) AS NUMERIC(15,2)));
    IF (PRIMERO IS NULL) THEN
      PRIMERO = PARTE_VALOR;
    SUMA = SUMA + PARTE_VALOR;
  END
  N = 0;
  FOR SELECT CUENTA, PROY, CENTRO, SUBC, DETALLE, IIF(:W <> 0, SUM(PESO), SUM(NETO))
        FROM CUENTAS_PARTE_COMPRA(:TIPO, :ID, :PARTE, :CODIGO, :CUENTA_K, :NIIF, :NIT, :BODE_DOC, :PREF, :MODO, :FACTURA, :TOMA)
       WHERE CUENTA IS NOT NULL
       GROUP BY CUENTA, PROY, CENTRO, SUBC, DETALLE
       ORDER BY 6 DESC, CUENTA, PROY, CENTRO, SUBC, DETALLE
       INTO :CUENTA, :PROY, :CENTRO, :SUBC, :ARTICULO, :P
  DO
  BEGIN
    N = N + 1;
    IF (N = 1) THEN
      PARTE_VALOR = VALOR - (SUMA - PRIMERO);
    ELSE
      PARTE_VALOR = IIF(WT = 0, 0, CAST(MULTIPLIQUE_DIVIDA(VALOR, P, WT, 2) AS NUMERIC(15,2)));
    IF (PARTE_VALOR <> 0) THEN
    BEGIN
      LADO = DEBITO;
      IF (ENTRADA = 0) THEN
        LADO = 1 - LADO;
      IF (PARTE_VALOR < 0) THEN
      BEGIN
        PARTE_VALOR = -PARTE_VALOR;
        LADO = 1 - LADO;
      END
      ULTIMO = ULTIMO + 1;
      INSERT INTO CONTABILIZACION_DET_TODA (CNTB_ID, CNDE_ITEM, CNDE_CUENTA, CNDE_TERC, CNDE_PROY, CNDE_CENTRO, CNDE_SUBC,
                                       CNDE_CONC, CNDE_REF, CNDE_BASE, CNDE_PORC, CNDE_DEBITOS, CNDE_CREDITOS,
                                       CNDE_DOCVENCE, CNDE_DOCTIPON, CNDE_DOCNUMERO, CNDE_DOCTIPOA, CNDE_DOCAPLICAR,
                                       CNDE_ARTICULO)
      VALUES (:IDC, :ULTIMO, :CUENTA, :NIT, :PROY, :CENTRO, :SUBC,
              LEFT(COALESCE(:CONCEPTO, :PARTE), 60), :REF, COALESCE(:BASE, 0), COALESCE(:PORC, 0),
              IIF(:LADO = 1, :PARTE_VALOR, 0), IIF(:LADO = 1, 0, :PARTE_VALOR),
              :DOCVENCE, :DOCTIPON, :DOCNUMERO, :DOCTIPON, :DOCNUMERO, :ARTICULO);
    END
  END
  SUSPEND;
END^

-- REVIERTA_REMISIONES_COMPRA: the lines by which invoice ID (TOMA 21), or return ID
-- against a supplier delivery (TOMA 24), takes back what the supplier deliveries it took
-- had posted, so that a delivery and the invoices and returns that take it leave every
-- account, in both books, where those invoices alone would, less the goods given back. An
-- invoice takes the deliveries it crossed (its run's rows of origin 22 with this invoice
-- as destination), a return its delivery (DVCO_REMID). Every part the delivery posted
-- through its interface (the first of its type and series; its NIIF row when NIIF is 1) is
-- posted the other way round, as much of it as the document took (TOME_REMISION): the
-- footer's VAT by the share of the lines' VAT the live documents of the delivery hold with
-- this one, its inventory (the net with consumption, as a delivery posts it) and the
-- interface's further lines by their share of the lines' net with consumption, each less
-- what the other live documents posted of it (PARTES_REMISION, where this one's shares are
-- written); the discount, additional and extra values as the document billed them at its
-- save (PIES_REMISION, written then whether or not its posting ran). So the documents that
-- take a delivery whole, at once or bit by bit, take each part back to the cent, whatever
-- was annulled between. Inventory and VAT go over the lines the document took, by what it took
-- of each. The delivery's payable (goods received), debited against the delivery's
-- document, balances the rest. Lines from item ITEM + 1 on; answers the error rows
-- written, the last item used and how many lines were written.
CREATE OR ALTER PROCEDURE REVIERTA_REMISIONES_COMPRA (
  IDC       INTEGER,
  ITEM      INTEGER,
  ID        INTEGER,
  TIPOERR   INTEGER,
  NIIF      SMALLINT,
  NIT       VARCHAR(20),
  CONCEPTO  VARCHAR(60),
  TOMA      INTEGER = 21)
RETURNS (ERRORES INTEGER, ULTIMO INTEGER, LINEAS INTEGER)
AS
  DECLARE VARIABLE RUN INTEGER;
  DECLARE VARIABLE REMISION INTEGER;
  DECLARE VARIABLE RPREF VARCHAR(4);
  DECLARE VARIABLE RNUM VARCHAR(8);
  DECLARE VARIABLE RBODE VARCHAR(2);
  DECLARE VARIABLE DONDE VARCHAR(40);
  DECLARE VARIABLE TOTAL NUMERIC(15,2);
  DECLARE VARIABLE IVA NUMERIC(15,2);
  DECLARE VARIABLE DTO NUMERIC(15,2);
  DECLARE VARIABLE ADIC NUMERIC(15,2);
  DECLARE VARIABLE EXTRA NUMERIC(15,2);
  DECLARE VARIABLE INVEN NUMERIC(18,2);
  -- The lines' sums: whole (_T) and held by the live documents with this one (_H): net
  -- with consumption, VAT and base units.
  DECLARE VARIABLE N_T NUMERIC(18,2);
  DECLARE VARIABLE N_H NUMERIC(18,2);
  DECLARE VARIABLE V_T NUMERIC(18,2);
  DECLARE VARIABLE V_H NUMERIC(18,2);
  DECLARE VARIABLE Q_T NUMERIC(18,8);
  DECLARE VARIABLE Q_H NUMERIC(18,8);
  DECLARE VARIABLE TOMO SMALLINT;
  DECLARE VARIABLE R_IVA NUMERIC(18,2);
  DECLARE VARIABLE R_DTO NUMERIC(18,2);
  DECLARE VARIABLE R_ADIC NUMERIC(18,2);
  DECLARE VARIABLE R_EXTRA NUMERIC(18,2);
  DECLARE VARIABLE R_INVEN NUMERIC(18,2);
  DECLARE VARIABLE R_MAS NUMERIC(18,2);
  DECLARE VARIABLE R_CXP NUMERIC(18,2);
  DECLARE VARIABLE INTERFAZ INTEGER;
  DECLARE VARIABLE CENTRO_MODO VARCHAR(1);
  DECLARE VARIABLE K_INVEN VARCHAR(1);
  DECLARE VARIABLE K_IVA VARCHAR(1);
  DECLARE VARIABLE K_CXP VARCHAR(1);
  DECLARE VARIABLE C_INVEN VARCHAR(20);
  DECLARE VARIABLE C_IVA VARCHAR(20);
  DECLARE VARIABLE C_CXP VARCHAR(20);
  DECLARE VARIABLE C_DTO VARCHAR(20);
  DECLARE VARIABLE C_ADIC VARCHAR(20);
  DECLARE VARIABLE C_EXTRA VARCHAR(20);
  DECLARE VARIABLE CUENTA VARCHAR(20);
  DECLARE VARIABLE BASE_CTA VARCHAR(20);
  DECLARE VARIABLE PORC NUMERIC(15,4);
  DECLARE VARIABLE MINIMO NUMERIC(15,2);
  DECLARE VARIABLE VALOR NUMERIC(18,2);
  DECLARE VARIABLE DEBITO SMALLINT;
  DECLARE VARIABLE ORDEN INTEGER;
  DECLARE VARIABLE INCC INTEGER;
  DECLARE VARIABLE PARTE VARCHAR(20);
  DECLARE VARIABLE CODIGO VARCHAR(1);
  DECLARE VARIABLE ERRS INTEGER;
  -- The amount of one of the interface's further lines on the delivery's amounts.
  DECLARE FUNCTION ADICIONAL_CTA (BASE_DE VARCHAR(20), PORC NUMERIC(15,4), MINIMO NUMERIC(15,2), SUBTOTAL NUMERIC(18,2),
                                  IVA NUMERIC(15,2), DTO NUMERIC(15,2), ADIC NUMERIC(15,2), EXTRA NUMERIC(15,2))
    RETURNS NUMERIC(18,2)
  AS
    DECLARE VARIABLE B NUMERIC(18,2);
  BEGIN
    B = CASE BASE_DE WHEN 'SUBTOTAL' THEN SUBTOTAL WHEN 'IVA' THEN IVA WHEN 'DESCUENTO' THEN DTO
                     WHEN 'ADICIONAL' THEN ADIC WHEN 'EXTRA' THEN EXTRA ELSE 0 END;
    IF (B <> 0 AND B >= MINIMO) THEN
      RETURN MULTIPLIQUE_DIVIDA(B, PORC, 100, 2);
    RETURN 0;
  END
  -- This document's share of part X (RPVD_ID K) of delivery REM: X's share of the H of W
  -- the live documents hold with it, less what the others posted; written for the next ones.
  DECLARE FUNCTION CUOTA (REM INTEGER, NIIF SMALLINT, TOMA INTEGER, DOC INTEGER, PARTE VARCHAR(20), K INTEGER,
                          X NUMERIC(18,2), H NUMERIC(18,8), W NUMERIC(18,8)) RETURNS NUMERIC(18,2)
  AS
    DECLARE VARIABLE O NUMERIC(18,2);
    DECLARE VARIABLE R NUMERIC(18,2);
  BEGIN
    SELECT COALESCE(SUM(VALOR), 0) FROM PARTES_REMISION_OTRAS(:REM, :NIIF, :TOMA, :DOC, :PARTE)
     WHERE LINEA = :K
      INTO :O;
    R = IIF(W = 0, 0, MULTIPLIQUE_DIVIDA(X, H, W, 2)) - O;
    UPDATE OR INSERT INTO PARTES_REMISION (REPR_ID, PARE_NIIF, PARE_PARTE, RPVD_ID, PARE_TIPO, PARE_DOC, PARE_VALOR)
    VALUES (:REM, :NIIF, :PARTE, :K, :TOMA, :DOC, :R)
    MATCHING (REPR_ID, PARE_NIIF, PARE_PARTE, RPVD_ID, PARE_TIPO, PARE_DOC);
    RETURN R;
  END
BEGIN
  ERRORES = 0;
  ULTIMO = ITEM;
  LINEAS = 0;
  -- A document saved in this transaction has its footer's rows written first.
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'PIES_POR_ANOTAR') IS NOT NULL) THEN
    EXECUTE PROCEDURE ANOTE_PIES_REMISION;
  -- An invoice crossed only rows of its own run, which are read by run.
  RUN = IIF(TOMA = 21, (SELECT FACO_CONSOLIDA FROM FACTURAS_COMPRA WHERE FACO_ID = :ID), NULL);
  FOR SELECT DISTINCT COFA_IDORI FROM CONSOLIDADO_FALTANTES
       WHERE :TOMA = 21 AND COFA_ID = :RUN AND COFA_TIPODES = 21 AND COFA_IDDES = :ID AND COFA_TIPOORI = 22
         AND COALESCE(COFA_CANTCR, 0) <> 0
      UNION
      SELECT DVCO_REMID FROM DEVOLUCIONES_COMPRAS
       WHERE :TOMA = 24 AND DVCO_ID = :ID AND DVCO_REMID > 0 AND COALESCE(DVCO_FACTID, 0) = 0
       ORDER BY 1
        INTO :REMISION
  DO
  BEGIN
    RPREF = NULL;
    SELECT PREF_PRE, REPR_NUMERO, BODE_COD, COALESCE(REPR_TOTAL, 0), COALESCE(REPR_IVAMONTO, 0),
           COALESCE(REPR_DTOMONTO, 0), COALESCE(REPR_ADICIONAL, 0), COALESCE(REPR_EXTRA, 0)
      FROM REMISION_PROVEEDOR WHERE REPR_ID = :REMISION AND COALESCE(REPR_ANULADO, 'N') <> 'S'
      INTO :RPREF, :RNUM, :RBODE, :TOTAL, :IVA, :DTO, :ADIC, :EXTRA;
    EXECUTE PROCEDURE TOME_REMISION (:TOMA, :ID, :REMISION, :NIIF);
    TOMO = 0;
    SELECT 1 FROM RDB$DATABASE
     WHERE EXISTS (SELECT 1 FROM PARTES_REMISION WHERE REPR_ID = :REMISION AND PARE_NIIF = :NIIF
                      AND PARE_PARTE = 'LINEA' AND PARE_TIPO = :TOMA AND PARE_DOC = :ID)
      INTO :TOMO;
    SELECT COALESCE(SUM(NETO + CONSUMO), 0), COALESCE(SUM(IVA), 0), COALESCE(SUM(CANT), 0)
      FROM PARTE_REMISION_FACTURA(:REMISION)
      INTO :N_T, :V_T, :Q_T;
    SELECT COALESCE(SUM(PARE_VALOR + PARE_CONSUMO), 0), COALESCE(SUM(PARE_IVA), 0), COALESCE(SUM(PARE_CANT), 0)
      FROM PARTES_REMISION WHERE REPR_ID = :REMISION AND PARE_NIIF = :NIIF AND PARE_PARTE = 'LINEA'
                             AND PARE_TIPO = :TOMA AND PARE_DOC = :ID
      INTO :N_H, :V_H, :Q_H;
    SELECT :N_H + COALESCE(SUM(VALOR + CONSUMO), 0), :V_H + COALESCE(SUM(IVA), 0), :Q_H + COALESCE(SUM(CANT), 0)
      FROM PARTES_REMISION_OTRAS(:REMISION, :NIIF, :TOMA, :ID, 'LINEA')
      INTO :N_H, :V_H, :Q_H;
    -- Lines without net share by base units; lines without VAT share the footer's VAT by net.
    IF (N_T = 0) THEN
    BEGIN
      N_T = Q_T;
      N_H = Q_H;
    END
    IF (V_T = 0) THEN
    BEGIN
      V_T = N_T;
      V_H = N_H;
    END
    IF (RPREF IS NOT NULL AND TOMO = 1) THEN
    BEGIN
      DONDE = ' de la remisión ' || RPREF || '-' || RNUM;
      INTERFAZ = NULL;
      SELECT FIRST 1 INCO_ID, UPPER(COALESCE(INCO_CENTRO, 'B')), INCO_INVEN, INCO_IVA, INCO_CXP,
                     INCO_CTAINVEN, INCO_CTAIVA, INCO_CTACXP, INCO_CTADTO, INCO_CTAADIC, INCO_CTAEXTRA
        FROM INTERFAZ_COMPRAS WHERE TIDO_COD = 22 AND PREF_PRE = :RPREF ORDER BY INCO_ID
        INTO :INTERFAZ, :CENTRO_MODO, :K_INVEN, :K_IVA, :K_CXP, :C_INVEN, :C_IVA, :C_CXP, :C_DTO, :C_ADIC, :C_EXTRA;
      IF (INTERFAZ IS NOT NULL AND NIIF = 1) THEN
      BEGIN
        K_INVEN = NULL;
        C_INVEN = NULL;
        SELECT INCO_INVEN, INCO_IVA, INCO_CXP, INCO_CTAINVEN, INCO_CTAIVA, INCO_CTACXP, INCO_CTADTO, INCO_CTAADIC,
               INCO_CTAEXTRA
          FROM INTERFAZ_COMPRAS_NIIF WHERE INCO_ID = :INTERFAZ
          INTO :K_INVEN, :K_IVA, :K_CXP, :C_INVEN, :C_IVA, :C_CXP, :C_DTO, :C_ADIC, :C_EXTRA;
        IF (K_INVEN IS NULL AND C_INVEN IS NULL) THEN
          INTERFAZ = NULL;
      END
      IF (INTERFAZ IS NULL) THEN
      BEGIN
        INSERT INTO ERRORES (ERRO_TIPODOC, ERRO_IDDOC, ERRO_CODIGO, ERRO_CADENA)
        VALUES (:TIPOERR, :ID, 'INTERFAZ',
                LEFT('No existe la interfaz contable ' || IIF(:NIIF = 1, 'NIIF ', '') || 'de la remisión ' || :RPREF
                     || '-' || :RNUM, 255));
        ERRORES = ERRORES + 1;
      END
      ELSE
      BEGIN
        -- What the delivery posted (CONTABIL_COMPRA): VAT and payable unless their code is
        -- "N", the three footer values, the further lines; inventory balanced them.
        IF (UPPER(TRIM(COALESCE(K_IVA, ''))) = 'N') THEN
          IVA = 0;
        IF (UPPER(TRIM(COALESCE(K_CXP, ''))) = 'N') THEN
          TOTAL = 0;
        INVEN = TOTAL + DTO - IVA - ADIC - EXTRA;
        R_MAS = 0;
        FOR SELECT INCC_ITEM, UPPER(TRIM(COALESCE(INCC_BASE, ''))), COALESCE(INCC_PORC, 0), COALESCE(INCC_VALOR, 0),
                   IIF(COALESCE(INCC_DB, 'S') = 'S', 1, -1)
              FROM INTERFAZ_COMPRAS_CTAS WHERE INCO_ID = :INTERFAZ
              INTO :INCC, :BASE_CTA, :PORC, :MINIMO, :DEBITO
        DO
        BEGIN
          VALOR = ADICIONAL_CTA(BASE_CTA, PORC, MINIMO, TOTAL + DTO - ADIC - IVA - EXTRA, IVA, DTO, ADIC, EXTRA);
          INVEN = INVEN - DEBITO * VALOR;
          R_MAS = R_MAS + DEBITO * CUOTA(REMISION, NIIF, TOMA, ID, 'CTA.ADICIONAL', INCC, VALOR, N_H, N_T);
        END
        R_IVA = CUOTA(REMISION, NIIF, TOMA, ID, 'IVA', 0, IVA, V_H, V_T);
        -- The discount, additional and extra values as the document billed them at its save.
        R_DTO = 0;
        R_ADIC = 0;
        R_EXTRA = 0;
        SELECT PIRE_DTOMONTO, PIRE_ADICIONAL, PIRE_EXTRA FROM PIES_REMISION
         WHERE REPR_ID = :REMISION AND PIRE_TIPO = :TOMA AND PIRE_DOC = :ID
          INTO :R_DTO, :R_ADIC, :R_EXTRA;
        R_INVEN = CUOTA(REMISION, NIIF, TOMA, ID, 'INVENTARIO', 0, INVEN, N_H, N_T);
        R_CXP = R_INVEN + R_IVA + R_ADIC + R_EXTRA + R_MAS - R_DTO;
        IF (TOTAL = 0) THEN
        BEGIN
          -- Without a payable posted, inventory balances.
          R_INVEN = R_INVEN - R_CXP;
          R_CXP = 0;
        END

        FOR SELECT O, P, K, C, V, D FROM (
              SELECT 1 O, CAST('INVENTARIO' AS VARCHAR(20)) P, CAST(:K_INVEN AS VARCHAR(1)) K,
                     CAST(:C_INVEN AS VARCHAR(20)) C, CAST(:R_INVEN AS NUMERIC(18,2)) V, 1 D FROM RDB$DATABASE
              UNION ALL SELECT 2, 'IVA', :K_IVA, :C_IVA, :R_IVA, 1 FROM RDB$DATABASE
              UNION ALL SELECT 4, 'ADICIONAL', 'K', :C_ADIC, :R_ADIC, 1 FROM RDB$DATABASE
              UNION ALL SELECT 5, 'EXTRA', 'K', :C_EXTRA, :R_EXTRA, 1 FROM RDB$DATABASE
              UNION ALL SELECT 6, 'CTA.ADICIONAL', 'K', NULL, 0, 1 FROM RDB$DATABASE
              UNION ALL SELECT 11, 'DESCUENTO', 'K', :C_DTO, :R_DTO, 0 FROM RDB$DATABASE
              UNION ALL SELECT 20, 'CXP', :K_CXP, :C_CXP, :R_CXP, 0 FROM RDB$DATABASE) X
            ORDER BY O
            INTO :ORDEN, :PARTE, :CODIGO, :CUENTA, :VALOR, :DEBITO
        DO
        BEGIN
          IF (ORDEN = 6) THEN
            -- The further lines, each on its account, by the shares written above.
            FOR SELECT C.INCC_CUENTA, IIF(COALESCE(C.INCC_DB, 'S') = 'S', 1, 0), COALESCE(P.PARE_VALOR, 0)
                  FROM INTERFAZ_COMPRAS_CTAS C
                  LEFT JOIN PARTES_REMISION P
                    ON P.REPR_ID = :REMISION AND P.PARE_NIIF = :NIIF AND P.PARE_PARTE = 'CTA.ADICIONAL'
                   AND P.RPVD_ID = C.INCC_ITEM AND P.PARE_TIPO = :TOMA AND P.PARE_DOC = :ID
                 WHERE C.INCO_ID = :INTERFAZ ORDER BY C.INCC_ITEM
                  INTO :CUENTA, :DEBITO, :VALOR
            DO
            BEGIN
              IF (NIIF = 1 AND CUENTA IS NOT NULL) THEN
                CUENTA = (SELECT CUEN_EQNIIF FROM CUENTAS WHERE CUEN_COD = :CUENTA);
              IF (VALOR <> 0) THEN
              BEGIN
                SELECT ERRORES, ULTIMO FROM POSTE_PARTE_COMPRA(:IDC, :ULTIMO, 22, :REMISION, :TIPOERR, 'CTA.ADICIONAL', 'K',
                                                               :CUENTA, :NIIF, :VALOR, :DEBITO, 0, :NIT, :RBODE, :RPREF,
                                                               :CENTRO_MODO, :CONCEPTO, :RNUM, 0, 0, NULL, NULL, NULL,
                                                               :ID, :ID, :DONDE, :TOMA)
                  INTO :ERRS, :ULTIMO;
                ERRORES = ERRORES + ERRS;
              END
            END
          ELSE IF (VALOR <> 0) THEN
          BEGIN
            SELECT ERRORES, ULTIMO FROM POSTE_PARTE_COMPRA(:IDC, :ULTIMO, 22, :REMISION, :TIPOERR, :PARTE, :CODIGO, :CUENTA,
                                                           :NIIF, :VALOR, :DEBITO, 0, :NIT, :RBODE, :RPREF, :CENTRO_MODO,
                                                           :CONCEPTO, :RNUM, 0, 0,
                                                           IIF(:ORDEN = 20, 22, NULL), IIF(:ORDEN = 20, :RNUM, NULL),
                                                           NULL, :ID, :ID, :DONDE, :TOMA)
              INTO :ERRS, :ULTIMO;
            ERRORES = ERRORES + ERRS;
          END
        END
      END
    END
  END
  LINEAS = ULTIMO - ITEM;
  SUSPEND;
END^

-- NETEE_CONTABILIZACION: the lines of posting IDC with items above DESDE and below HASTA
-- that fall on the same account, third party, cost centre, article and document become
-- one line of their balance (none when it is nil), at the first one's item.
CREATE OR ALTER PROCEDURE NETEE_CONTABILIZACION (IDC INTEGER, DESDE INTEGER, HASTA INTEGER)
AS
  DECLARE VARIABLE PRIMERO INTEGER;
  DECLARE VARIABLE SALDO NUMERIC(18,2);
  DECLARE VARIABLE CUENTA VARCHAR(20);
  DECLARE VARIABLE TERC VARCHAR(20);
  DECLARE VARIABLE PROY VARCHAR(4);
  DECLARE VARIABLE CENTRO VARCHAR(4);
  DECLARE VARIABLE SUBC VARCHAR(4);
  DECLARE VARIABLE ARTICULO VARCHAR(15);
  DECLARE VARIABLE DOCTIPO INTEGER;
  DECLARE VARIABLE DOCNUM VARCHAR(10);
BEGIN
  FOR SELECT MIN(CNDE_ITEM), SUM(COALESCE(CNDE_DEBITOS, 0) - COALESCE(CNDE_CREDITOS, 0)),
             CNDE_CUENTA, CNDE_TERC, CNDE_PROY, CNDE_CENTRO, CNDE_SUBC, CNDE_ARTICULO, CNDE_DOCTIPON, CNDE_DOCNUMERO
        FROM CONTABILIZACION_DET_TODA WHERE CNTB_ID = :IDC AND CNDE_ITEM > :DESDE AND CNDE_ITEM < :HASTA
       GROUP BY CNDE_CUENTA, CNDE_TERC, CNDE_PROY, CNDE_CENTRO, CNDE_SUBC, CNDE_ARTICULO, CNDE_DOCTIPON, CNDE_DOCNUMERO
      HAVING COUNT(*) > 1
        INTO :PRIMERO, :SALDO, :CUENTA, :TERC, :PROY, :CENTRO, :SUBC, :ARTICULO, :DOCTIPO, :DOCNUM
  DO
  BEGIN
    DELETE FROM CONTABILIZACION_DET_TODA
     WHERE CNTB_ID = :IDC AND CNDE_ITEM > :PRIMERO AND CNDE_ITEM < :HASTA
       AND CNDE_CUENTA IS NOT DISTINCT FROM :CUENTA AND CNDE_TERC IS NOT DISTINCT FROM :TERC
       AND CNDE_PROY IS NOT DISTINCT FROM :PROY AND CNDE_CENTRO IS NOT DISTINCT FROM :CENTRO
       AND CNDE_SUBC IS NOT DISTINCT FROM :SUBC AND CNDE_ARTICULO IS NOT DISTINCT FROM :ARTICULO
       AND CNDE_DOCTIPON IS NOT DISTINCT FROM :DOCTIPO AND CNDE_DOCNUMERO IS NOT DISTINCT FROM :DOCNUM;
    IF (SALDO = 0) THEN
      DELETE FROM CONTABILIZACION_DET_TODA WHERE CNTB_ID = :IDC AND CNDE_ITEM = :PRIMERO;
    ELSE
      UPDATE CONTABILIZACION_DET_TODA SET CNDE_DEBITOS = IIF(:SALDO > 0, :SALDO, 0), CNDE_CREDITOS = IIF(:SALDO < 0, -:SALDO, 0)
       WHERE CNTB_ID = :IDC AND CNDE_ITEM = :PRIMERO;
  END
END^

-- CONTABIL_COMPRA (TIPO 21 invoice / 22 supplier delivery / 24 return, ID, INTERFAZ, IDC, NIIF): the posting of
-- the three. NIIF 0: a new provisional posting with the local lines (items from 1). NIIF 1:
-- the NIIF lines (items from 100001) added to the posting IDC, errors as 1000 + type; by
-- the setting "GENERAR COMPROBANTES DE NIIF POR INTERFAZ O EQUIVALENCIAS" either the
-- interface's NIIF row ("INTERFAZ": its codes; "fomento", slaughter tax and the further
-- lines on the equivalences of their local accounts) or each local line on its account's
-- equivalence ("EQUIVALENCIAS"). IDC answers the posting that holds the lines.
CREATE OR ALTER PROCEDURE CONTABIL_COMPRA (
  TIPO      INTEGER,
  ID        INTEGER,
  INTERFAZ  INTEGER,
  IDC_NIIF  INTEGER,
  NIIF      SMALLINT)
RETURNS (ERROR INTEGER, VER CHAR(1), IDC INTEGER)
AS
  DECLARE VARIABLE PREF VARCHAR(4);
  DECLARE VARIABLE NUMERO VARCHAR(8);
  DECLARE VARIABLE FECHA DATE;
  DECLARE VARIABLE VENCE DATE;
  DECLARE VARIABLE NIT VARCHAR(20);
  DECLARE VARIABLE BODE VARCHAR(2);
  DECLARE VARIABLE CONCEPTO VARCHAR(60);
  DECLARE VARIABLE FACTID INTEGER;
  DECLARE VARIABLE DOCTIPO INTEGER;
  DECLARE VARIABLE DOCNUM VARCHAR(10);
  DECLARE VARIABLE DOCVENCE DATE;
  DECLARE VARIABLE TOTAL NUMERIC(15,2);
  DECLARE VARIABLE IVA NUMERIC(15,2);
  DECLARE VARIABLE CONSUMO NUMERIC(15,2);
  DECLARE VARIABLE DTO NUMERIC(15,2);
  DECLARE VARIABLE ADIC NUMERIC(15,2);
  DECLARE VARIABLE EXTRA NUMERIC(15,2);
  DECLARE VARIABLE RTFTE NUMERIC(15,2);
  DECLARE VARIABLE RTIVA NUMERIC(15,2);
  DECLARE VARIABLE RTICA NUMERIC(15,2);
  DECLARE VARIABLE RTCREE NUMERIC(15,2);
  DECLARE VARIABLE P_RTFTE NUMERIC(15,4);
  DECLARE VARIABLE P_RTIVA NUMERIC(15,4);
  DECLARE VARIABLE P_RTICA NUMERIC(15,4);
  DECLARE VARIABLE P_RTCREE NUMERIC(15,4);
  DECLARE VARIABLE FOMENTO NUMERIC(15,2);
  DECLARE VARIABLE DEGUELLO NUMERIC(15,2);
  DECLARE VARIABLE SUBTOTAL NUMERIC(15,2);
  DECLARE VARIABLE GRAVABLE NUMERIC(15,2);
  DECLARE VARIABLE CXP NUMERIC(15,2);
  DECLARE VARIABLE INVEN NUMERIC(18,2);
  DECLARE VARIABLE ENTRADA SMALLINT;
  DECLARE VARIABLE TIPOERR INTEGER;
  DECLARE VARIABLE EXISTE INTEGER;
  DECLARE VARIABLE MODO_NIIF VARCHAR(20);
  DECLARE VARIABLE CENTRO VARCHAR(1);
  DECLARE VARIABLE TICO VARCHAR(3);
  DECLARE VARIABLE PRCO VARCHAR(4);
  DECLARE VARIABLE K_INVEN VARCHAR(1);
  DECLARE VARIABLE K_IVA VARCHAR(1);
  DECLARE VARIABLE K_CONSUMO VARCHAR(1);
  DECLARE VARIABLE K_RTFTE VARCHAR(1);
  DECLARE VARIABLE K_RTIVA VARCHAR(1);
  DECLARE VARIABLE K_RTICA VARCHAR(1);
  DECLARE VARIABLE K_RTCREE VARCHAR(1);
  DECLARE VARIABLE K_CXP VARCHAR(1);
  DECLARE VARIABLE C_INVEN VARCHAR(20);
  DECLARE VARIABLE C_IVA VARCHAR(20);
  DECLARE VARIABLE C_CONSUMO VARCHAR(20);
  DECLARE VARIABLE C_DTO VARCHAR(20);
  DECLARE VARIABLE C_ADIC VARCHAR(20);
  DECLARE VARIABLE C_EXTRA VARCHAR(20);
  DECLARE VARIABLE C_RTFTE VARCHAR(20);
  DECLARE VARIABLE C_RTIVA VARCHAR(20);
  DECLARE VARIABLE C_RTICA VARCHAR(20);
  DECLARE VARIABLE C_RTCREE VARCHAR(20);
  DECLARE VARIABLE C_CXP VARCHAR(20);
  DECLARE VARIABLE C_FOMENTO VARCHAR(20);
  DECLARE VARIABLE C_DEGUELLO VARCHAR(20);
  DECLARE VARIABLE PARTE VARCHAR(20);
  DECLARE VARIABLE CODIGO VARCHAR(1);
  DECLARE VARIABLE CUENTA VARCHAR(20);
  DECLARE VARIABLE EQUIV VARCHAR(20);
  DECLARE VARIABLE VALOR NUMERIC(15,2);
  DECLARE VARIABLE BASE NUMERIC(15,2);
  DECLARE VARIABLE PORC NUMERIC(15,4);
  DECLARE VARIABLE MINIMO NUMERIC(15,2);
  DECLARE VARIABLE DEBITO SMALLINT;
  DECLARE VARIABLE ORDEN INTEGER;
  DECLARE VARIABLE ITEM0 INTEGER;
  DECLARE VARIABLE ITEM INTEGER;
  DECLARE VARIABLE ERRS INTEGER;
  DECLARE VARIABLE REVERSAS INTEGER = 0;
  DECLARE VARIABLE REMID INTEGER;
BEGIN
  -- An annulled document is never posted: it answers nothing, whoever asks.
  IF (EXISTS (SELECT 1 FROM DOCUMENTO_COMPRA (:TIPO, :ID) WHERE ANULADO = 'S')) THEN
    EXIT;
  ERROR = 0;
  VER = 'N';
  IDC = 0;
  PREF = NULL;
  FACTID = NULL;
  REMID = NULL;
  IF (TIPO = 21) THEN
  BEGIN
    SELECT PREF_PRE, FACO_NUMERO, FACO_FECHA, FACO_VENCE, TERC_NIT, BODE_COD, FACO_CONC, FACO_TOTAL, FACO_IVAMONTO,
           FACO_DTOMONTO, FACO_ADICIONAL, FACO_EXTRA, FACO_RTFTEMONTO, FACO_RTIVAMONTO, FACO_RTICAMONTO,
           FACO_RTCREEM, FACO_RTFTEPORC, FACO_RTIVAPOR, FACO_RTICAPOR, FACO_RTCREE, FACO_FOMENTO, FACO_DEGUELLO
      FROM FACTURAS_COMPRA WHERE FACO_ID = :ID
      INTO :PREF, :NUMERO, :FECHA, :VENCE, :NIT, :BODE, :CONCEPTO, :TOTAL, :IVA, :DTO, :ADIC, :EXTRA, :RTFTE,
           :RTIVA, :RTICA, :RTCREE, :P_RTFTE, :P_RTIVA, :P_RTICA, :P_RTCREE, :FOMENTO, :DEGUELLO;
    ENTRADA = 1;
  END
  ELSE IF (TIPO = 24) THEN
  BEGIN
    SELECT PREF_PRE, DVCO_NUMERO, DVCO_FECHA, DVCO_FECHA, TERC_NIT, BODE_COD, DVCO_CONC, DVCO_TOTAL, DVCO_IVAMONTO,
           DVCO_DTOMONTO, DVCO_ADICIONAL, DVCO_EXTRA, DVCO_RTFTEMONTO, DVCO_RTIVAMONTO, DVCO_RTICAMONTO,
           DVCO_RTCREEM, DVCO_RTFTEPORC, DVCO_RTIVAPORC, DVCO_RTICAPORC, DVCO_RTCREE, DVCO_FOMENTO, DVCO_DEGUELLO,
           NULLIF(DVCO_FACTID, 0), IIF(COALESCE(DVCO_FACTID, 0) = 0 AND DVCO_REMID > 0, DVCO_REMID, NULL)
      FROM DEVOLUCIONES_COMPRAS WHERE DVCO_ID = :ID
      INTO :PREF, :NUMERO, :FECHA, :VENCE, :NIT, :BODE, :CONCEPTO, :TOTAL, :IVA, :DTO, :ADIC, :EXTRA, :RTFTE,
           :RTIVA, :RTICA, :RTCREE, :P_RTFTE, :P_RTIVA, :P_RTICA, :P_RTCREE, :FOMENTO, :DEGUELLO, :FACTID, :REMID;
    ENTRADA = 0;
  END
  ELSE IF (TIPO = 22) THEN
  BEGIN
    -- A supplier delivery carries no withholdings or levies of its own.
    SELECT PREF_PRE, REPR_NUMERO, REPR_FECHA, REPR_FECHA, TERC_NIT, BODE_COD, REPR_CONC, REPR_TOTAL, REPR_IVAMONTO,
           REPR_DTOMONTO, REPR_ADICIONAL, REPR_EXTRA
      FROM REMISION_PROVEEDOR WHERE REPR_ID = :ID
      INTO :PREF, :NUMERO, :FECHA, :VENCE, :NIT, :BODE, :CONCEPTO, :TOTAL, :IVA, :DTO, :ADIC, :EXTRA;
    ENTRADA = 1;
  END
  IF (PREF IS NULL) THEN
    EXIT;
  -- A delivery made from purchase invoices (its run takes an invoice) receives goods those
  -- invoices posted already, inventory and VAT against the supplier: it posts nothing.
  IF (TIPO = 22 AND EXISTS (SELECT 1 FROM REMISION_PROVEEDOR R JOIN CONSOLIDE_FALTANTES C
        ON C.CEFA_ID = R.REPR_CONSOLIDA AND C.CEFA_TIPOORI = 21
        WHERE R.REPR_ID = :ID AND R.REPR_CONSOLIDA <> 0)) THEN
    EXIT;

  -- The live lines' consumption (LINEAS_DOC_COMPRA's, summed without its ordered pass).
  CONSUMO = 0;
  IF (TIPO = 21) THEN
    SELECT COALESCE(SUM(COALESCE(FCDE_CONSUMO, 0)), 0) FROM FACTURAS_COMPRAS_DETALLE
     WHERE FACO_ID = :ID AND COALESCE(FCDE_ANULADO, 'N') <> 'S'
      INTO :CONSUMO;
  ELSE IF (TIPO = 24) THEN
    SELECT COALESCE(SUM(COALESCE(DVCD_CONSUMO, 0)), 0) FROM DEVOLUCIONES_COMPRAS_DET
     WHERE DVCO_ID = :ID AND COALESCE(DVCD_ANULADO, 'N') <> 'S'
      INTO :CONSUMO;
  TOTAL = COALESCE(TOTAL, 0);
  IVA = COALESCE(IVA, 0);
  DTO = COALESCE(DTO, 0);
  ADIC = COALESCE(ADIC, 0);
  EXTRA = COALESCE(EXTRA, 0);
  RTFTE = COALESCE(RTFTE, 0);
  RTIVA = COALESCE(RTIVA, 0);
  RTICA = COALESCE(RTICA, 0);
  RTCREE = COALESCE(RTCREE, 0);
  FOMENTO = COALESCE(FOMENTO, 0);
  DEGUELLO = COALESCE(DEGUELLO, 0);
  IF (REMID IS NOT NULL) THEN
  BEGIN
    -- A return against a delivery gives back goods nobody invoiced: nothing of its own goes
    -- to the supplier; it takes its share of the delivery back (REVIERTA_REMISIONES_COMPRA).
    TOTAL = 0;
    IVA = 0;
    CONSUMO = 0;
    DTO = 0;
    ADIC = 0;
    EXTRA = 0;
    RTFTE = 0;
    RTIVA = 0;
    RTICA = 0;
    RTCREE = 0;
    FOMENTO = 0;
    DEGUELLO = 0;
  END
  CXP = TOTAL - RTFTE - RTIVA - RTICA - RTCREE;
  SUBTOTAL = TOTAL + FOMENTO + DEGUELLO + DTO - ADIC - IVA - EXTRA;
  GRAVABLE = SUBTOTAL - DTO + ADIC;

  -- The payable names the document; a return's, the invoice it goes back against.
  DOCTIPO = TIPO;
  DOCNUM = NUMERO;
  DOCVENCE = VENCE;
  IF (FACTID IS NOT NULL) THEN
    SELECT 21, FACO_NUMERO, FACO_VENCE FROM FACTURAS_COMPRA WHERE FACO_ID = :FACTID
      INTO :DOCTIPO, :DOCNUM, :DOCVENCE;

  TIPOERR = TIPO + 1000 * NIIF;
  DELETE FROM ERRORES WHERE ERRO_TIPODOC = :TIPOERR AND ERRO_IDDOC = :ID;
  DELETE FROM PARTES_REMISION WHERE PARE_TIPO = :TIPO AND PARE_DOC = :ID AND PARE_NIIF = :NIIF;
  IF (NIIF = 0) THEN
    DELETE FROM CONTABILIZACION_TODA
     WHERE CNTB_TIPOREF = :TIPO AND CNTB_IDREF = :ID AND CNTB_PROCESADO = 'N';
  ELSE
  BEGIN
    IDC = IDC_NIIF;
    DELETE FROM CONTABILIZACION_DET_TODA WHERE CNTB_ID = :IDC AND CNDE_ITEM >= 100000;
  END

  EXISTE = 0;
  SELECT 1, COALESCE(INCO_CONFIRMAR, 'N'), TICO_COD, PRCO_PRE, UPPER(COALESCE(INCO_CENTRO, 'B')),
         INCO_INVEN, INCO_IVA, INCO_CONSUMO, INCO_RTFTE, INCO_RTIVA, INCO_RTICA, INCO_RTCREE, INCO_CXP,
         INCO_CTAINVEN, INCO_CTAIVA, INCO_CTACONSUMO, INCO_CTADTO, INCO_CTAADIC, INCO_CTAEXTRA,
         INCO_CTARTFTE, INCO_CTARTIVA, INCO_CTARTICA, INCO_CTARTCREE, INCO_CTACXP, INCO_CTAFOMENTO
    FROM INTERFAZ_COMPRAS WHERE INCO_ID = :INTERFAZ
    INTO :EXISTE, :VER, :TICO, :PRCO, :CENTRO,
         :K_INVEN, :K_IVA, :K_CONSUMO, :K_RTFTE, :K_RTIVA, :K_RTICA, :K_RTCREE, :K_CXP,
         :C_INVEN, :C_IVA, :C_CONSUMO, :C_DTO, :C_ADIC, :C_EXTRA, :C_RTFTE, :C_RTIVA, :C_RTICA, :C_RTCREE,
         :C_CXP, :C_FOMENTO;
  IF (EXISTE = 0) THEN
  BEGIN
    INSERT INTO ERRORES (ERRO_TIPODOC, ERRO_IDDOC, ERRO_CODIGO, ERRO_CADENA)
    VALUES (:TIPOERR, :ID, 'INTERFAZ', 'No existe la interfaz contable ' || COALESCE(CAST(:INTERFAZ AS VARCHAR(12)), ''));
    ERROR = 1;
    SUSPEND;
    EXIT;
  END
  C_DEGUELLO = (SELECT NULLIF(TRIM(CONF_VALOR), '') FROM CONFIGURACION
                 WHERE CONF_MODULO = 'COMPRAS' AND CONF_CATEGORIA = 'FACTURAS'
                   AND CONF_PROPIEDAD = 'CUENTA CONTABLE PARA IMPUESTO AL DEGUELLO DE GANADO');
  MODO_NIIF = 'INTERFAZ';

  IF (NIIF = 1) THEN
  BEGIN
    IF (NOT EXISTS (SELECT 1 FROM CONTABILIZACION_TODA
                     WHERE CNTB_ID = :IDC AND CNTB_TIPOREF = :TIPO AND CNTB_IDREF = :ID
                       AND CNTB_PROCESADO = 'N')) THEN
    BEGIN
      INSERT INTO ERRORES (ERRO_TIPODOC, ERRO_IDDOC, ERRO_CODIGO, ERRO_CADENA)
      VALUES (:TIPOERR, :ID, 'CONTABILIZACION', 'No existe la contabilización pendiente ' || COALESCE(CAST(:IDC AS VARCHAR(12)), ''));
      ERROR = 1;
      SUSPEND;
      EXIT;
    END
    SELECT UPPER(TRIM(CONF_VALOR)) FROM CONFIGURACION
     WHERE CONF_MODULO = 'CONTABILIDAD' AND CONF_CATEGORIA = 'GENERAL'
       AND CONF_PROPIEDAD = 'GENERAR COMPROBANTES DE NIIF POR INTERFAZ O EQUIVALENCIAS'
      INTO :MODO_NIIF;
    IF (MODO_NIIF IS DISTINCT FROM 'EQUIVALENCIAS') THEN
      MODO_NIIF = 'INTERFAZ';
  END

  IF (NIIF = 1 AND MODO_NIIF = 'EQUIVALENCIAS') THEN
  BEGIN
    -- Each local line again on its account's NIIF equivalence.
    FOR SELECT CNDE_ITEM, CNDE_CUENTA FROM CONTABILIZACION_DET_TODA
         WHERE CNTB_ID = :IDC AND CNDE_ITEM < 100000 ORDER BY CNDE_ITEM
         INTO :ITEM, :CUENTA
    DO
    BEGIN
      EQUIV = (SELECT NULLIF(TRIM(CUEN_EQNIIF), '') FROM CUENTAS WHERE CUEN_COD = :CUENTA);
      IF (EQUIV IS NULL) THEN
      BEGIN
        INSERT INTO ERRORES (ERRO_TIPODOC, ERRO_IDDOC, ERRO_CODIGO, ERRO_CADENA)
        VALUES (:TIPOERR, :ID, 'EQUIVALENCIA', 'La cuenta ' || :CUENTA || ' no tiene equivalencia NIIF');
        ERROR = ERROR + 1;
      END
      ELSE IF (ERROR = 0) THEN
        INSERT INTO CONTABILIZACION_DET_TODA (CNTB_ID, CNDE_ITEM, CNDE_CUENTA, CNDE_TERC, CNDE_PROY, CNDE_CENTRO, CNDE_SUBC,
                                         CNDE_CONC, CNDE_REF, CNDE_CONCOD, CNDE_BASE, CNDE_PORC, CNDE_DEBITOS,
                                         CNDE_CREDITOS, CNDE_DOCVENCE, CNDE_DOCTIPON, CNDE_DOCTIPOA, CNDE_DOCNUMERO,
                                         CNDE_DOCAPLICAR, CNDE_ARTICULO)
        SELECT CNTB_ID, 100000 + CNDE_ITEM, :EQUIV, CNDE_TERC, CNDE_PROY, CNDE_CENTRO, CNDE_SUBC,
               CNDE_CONC, CNDE_REF, CNDE_CONCOD, CNDE_BASE, CNDE_PORC, CNDE_DEBITOS,
               CNDE_CREDITOS, CNDE_DOCVENCE, CNDE_DOCTIPON, CNDE_DOCTIPOA, CNDE_DOCNUMERO,
               CNDE_DOCAPLICAR, CNDE_ARTICULO
          FROM CONTABILIZACION_DET_TODA WHERE CNTB_ID = :IDC AND CNDE_ITEM = :ITEM;
    END
    IF (ERROR > 0) THEN
      DELETE FROM CONTABILIZACION_DET_TODA WHERE CNTB_ID = :IDC AND CNDE_ITEM >= 100000;
    SUSPEND;
    EXIT;
  END

  IF (NIIF = 1) THEN
  BEGIN
    EXISTE = 0;
    SELECT 1, INCO_INVEN, INCO_IVA, INCO_CONSUMO, INCO_RTFTE, INCO_RTIVA, INCO_RTICA, INCO_RTCREE, INCO_CXP,
           INCO_CTAINVEN, INCO_CTAIVA, INCO_CTACONSUMO, INCO_CTADTO, INCO_CTAADIC, INCO_CTAEXTRA,
           INCO_CTARTFTE, INCO_CTARTIVA, INCO_CTARTICA, INCO_CTARTCREE, INCO_CTACXP
      FROM INTERFAZ_COMPRAS_NIIF WHERE INCO_ID = :INTERFAZ
      INTO :EXISTE, :K_INVEN, :K_IVA, :K_CONSUMO, :K_RTFTE, :K_RTIVA, :K_RTICA, :K_RTCREE, :K_CXP,
           :C_INVEN, :C_IVA, :C_CONSUMO, :C_DTO, :C_ADIC, :C_EXTRA, :C_RTFTE, :C_RTIVA, :C_RTICA, :C_RTCREE, :C_CXP;
    IF (EXISTE = 0) THEN
    BEGIN
      INSERT INTO ERRORES (ERRO_TIPODOC, ERRO_IDDOC, ERRO_CODIGO, ERRO_CADENA)
      VALUES (:TIPOERR, :ID, 'NIIF', 'La interfaz contable no tiene cuentas NIIF');
      ERROR = 1;
      SUSPEND;
      EXIT;
    END
    C_FOMENTO = (SELECT CUEN_EQNIIF FROM CUENTAS WHERE CUEN_COD = :C_FOMENTO);
    C_DEGUELLO = (SELECT CUEN_EQNIIF FROM CUENTAS WHERE CUEN_COD = :C_DEGUELLO);
  END

  IF (NIIF = 0) THEN
  BEGIN
    IDC = GEN_ID(GEN_CONTABILIZACION, 1);
    INSERT INTO CONTABILIZACION_TODA (CNTB_ID, CNTB_TIPOREF, CNTB_IDREF, CNTB_PREFREF, CNTB_NUMREF,
                                 CNTB_FECHA, CNTB_TIPOCOMP, CNTB_PREFCNT, CNTB_REF,
                                 CNTB_CONCEPTO, CNTB_TERC, CNTB_PROCESADO)
    VALUES (:IDC, :TIPO, :ID, :PREF, :NUMERO,
            LPAD(CAST(EXTRACT(YEAR FROM :FECHA) AS VARCHAR(4)), 4, '0') || LPAD(CAST(EXTRACT(MONTH FROM :FECHA) AS VARCHAR(4)), 2, '0')
              || LPAD(CAST(EXTRACT(DAY FROM :FECHA) AS VARCHAR(4)), 2, '0'),
            :TICO, :PRCO, :PREF || :NUMERO, :CONCEPTO, :NIT, 'N');
    ITEM0 = 0;
  END
  ELSE
    ITEM0 = 100000;

  -- Every part but inventory, from ITEM0 + 50000 on; inventory balances them and takes
  -- the first items, the others follow it.
  ITEM = ITEM0 + 50000;
  FOR SELECT O, P, K, C, V, D, B, R FROM (
        SELECT 2 O, CAST('IVA' AS VARCHAR(20)) P, CAST(:K_IVA AS VARCHAR(1)) K, CAST(:C_IVA AS VARCHAR(20)) C,
               CAST(:IVA AS NUMERIC(15,2)) V, 1 D, CAST(0 AS NUMERIC(15,2)) B, CAST(0 AS NUMERIC(15,4)) R FROM RDB$DATABASE
        UNION ALL SELECT 3, 'CONSUMO', :K_CONSUMO, :C_CONSUMO, :CONSUMO, 1, 0, 0 FROM RDB$DATABASE
        UNION ALL SELECT 4, 'ADICIONAL', 'K', :C_ADIC, :ADIC, 1, 0, 0 FROM RDB$DATABASE
        UNION ALL SELECT 5, 'EXTRA', 'K', :C_EXTRA, :EXTRA, 1, 0, 0 FROM RDB$DATABASE
        UNION ALL SELECT 7, 'RETEFUENTE', :K_RTFTE, :C_RTFTE, :RTFTE, 0, :GRAVABLE, :P_RTFTE FROM RDB$DATABASE
        UNION ALL SELECT 8, 'RETEIVA', :K_RTIVA, :C_RTIVA, :RTIVA, 0, :IVA, :P_RTIVA FROM RDB$DATABASE
        UNION ALL SELECT 9, 'RETEICA', :K_RTICA, :C_RTICA, :RTICA, 0, :GRAVABLE, :P_RTICA FROM RDB$DATABASE
        UNION ALL SELECT 10, 'RETECREE', :K_RTCREE, :C_RTCREE, :RTCREE, 0, :GRAVABLE, :P_RTCREE FROM RDB$DATABASE
        UNION ALL SELECT 11, 'DESCUENTO', 'K', :C_DTO, :DTO, 0, 0, 0 FROM RDB$DATABASE
        UNION ALL SELECT 12, 'FOMENTO', 'K', :C_FOMENTO, :FOMENTO, 0, 0, 0 FROM RDB$DATABASE
        UNION ALL SELECT 13, 'DEGUELLO', 'K', :C_DEGUELLO, :DEGUELLO, 0, 0, 0 FROM RDB$DATABASE
        UNION ALL SELECT 20, 'CXP', :K_CXP, :C_CXP, :CXP, 0, 0, 0 FROM RDB$DATABASE) X
      ORDER BY O
      INTO :ORDEN, :PARTE, :CODIGO, :CUENTA, :VALOR, :DEBITO, :BASE, :PORC
  DO
  BEGIN
    IF (ORDEN = 20) THEN
    BEGIN
      -- The interface's further lines, before the payable: the named amount x percentage
      -- when the amount reaches the line's minimum.
      FOR SELECT INCC_CUENTA, UPPER(TRIM(COALESCE(INCC_BASE, ''))), COALESCE(INCC_PORC, 0), COALESCE(INCC_VALOR, 0),
                 IIF(COALESCE(INCC_DB, 'S') = 'S', 1, 0)
            FROM INTERFAZ_COMPRAS_CTAS WHERE INCO_ID = :INTERFAZ ORDER BY INCC_ITEM
            INTO :EQUIV, :PARTE, :PORC, :MINIMO, :DEBITO
      DO
      BEGIN
        BASE = CASE PARTE WHEN 'SUBTOTAL' THEN :SUBTOTAL WHEN 'IVA' THEN :IVA WHEN 'CONSUMO' THEN :CONSUMO
                          WHEN 'DESCUENTO' THEN :DTO WHEN 'ADICIONAL' THEN :ADIC WHEN 'EXTRA' THEN :EXTRA ELSE 0 END;
        VALOR = 0;
        IF (BASE <> 0 AND BASE >= MINIMO) THEN
          VALOR = CAST(MULTIPLIQUE_DIVIDA(BASE, PORC, 100, 2) AS NUMERIC(15,2));
        IF (NIIF = 1 AND EQUIV IS NOT NULL) THEN
          EQUIV = (SELECT CUEN_EQNIIF FROM CUENTAS WHERE CUEN_COD = :EQUIV);
        SELECT ERRORES, ULTIMO FROM POSTE_PARTE_COMPRA(:IDC, :ITEM, :TIPO, :ID, :TIPOERR, 'CTA.ADICIONAL', 'K', :EQUIV,
                                                       :NIIF, :VALOR, :DEBITO, :ENTRADA, :NIT, :BODE, :PREF, :CENTRO,
                                                       :CONCEPTO, :NUMERO, 0, 0, NULL, NULL, NULL)
          INTO :ERRS, :ITEM;
        ERROR = ERROR + ERRS;
      END
      -- An invoice, or a return against a delivery, takes back what the deliveries it took
      -- had posted.
      IF (TIPO = 21 OR REMID IS NOT NULL) THEN
      BEGIN
        SELECT ERRORES, ULTIMO, LINEAS FROM REVIERTA_REMISIONES_COMPRA(:IDC, :ITEM, :ID, :TIPOERR, :NIIF, :NIT, :CONCEPTO,
                                                                       :TIPO)
          INTO :ERRS, :ITEM, :REVERSAS;
        ERROR = ERROR + ERRS;
      END
      PARTE = 'CXP';
      VALOR = CXP;
      DEBITO = 0;
      SELECT ERRORES, ULTIMO FROM POSTE_PARTE_COMPRA(:IDC, :ITEM, :TIPO, :ID, :TIPOERR, :PARTE, :CODIGO, :CUENTA, :NIIF,
                                                     :VALOR, :DEBITO, :ENTRADA, :NIT, :BODE, :PREF, :CENTRO, :CONCEPTO,
                                                     :NUMERO, 0, 0, :DOCTIPO, :DOCNUM, :DOCVENCE)
        INTO :ERRS, :ITEM;
    END
    ELSE IF (COALESCE(VALOR, 0) = 0) THEN
      ERRS = 0;   -- a part of no amount posts no line and leaves no error
    ELSE
      SELECT ERRORES, ULTIMO FROM POSTE_PARTE_COMPRA(:IDC, :ITEM, :TIPO, :ID, :TIPOERR, :PARTE, :CODIGO, :CUENTA, :NIIF,
                                                     :VALOR, :DEBITO, :ENTRADA, :NIT, :BODE, :PREF, :CENTRO, :CONCEPTO,
                                                     :NUMERO, :BASE, :PORC, NULL, NULL, NULL)
        INTO :ERRS, :ITEM;
    ERROR = ERROR + ERRS;
  END

  -- Inventory: what the other lines leave (an invoice's debit; a return's lines are turned round).
  SELECT COALESCE(SUM(COALESCE(CNDE_CREDITOS, 0) - COALESCE(CNDE_DEBITOS, 0)), 0) FROM CONTABILIZACION_DET_TODA
   WHERE CNTB_ID = :IDC AND CNDE_ITEM > :ITEM0 + 50000 AND CNDE_ITEM < :ITEM0 + 100000
    INTO :INVEN;
  IF (ENTRADA = 0) THEN
    INVEN = -INVEN;
  SELECT ERRORES, ULTIMO FROM POSTE_PARTE_COMPRA(:IDC, :ITEM0, :TIPO, :ID, :TIPOERR, 'INVENTARIO', :K_INVEN, :C_INVEN,
                                                 :NIIF, :INVEN, 1, :ENTRADA, :NIT, :BODE, :PREF, :CENTRO, :CONCEPTO,
                                                 :NUMERO, 0, 0, NULL, NULL, NULL)
    INTO :ERRS, :ITEM;
  ERROR = ERROR + ERRS;
  UPDATE CONTABILIZACION_DET_TODA SET CNDE_ITEM = CNDE_ITEM - 50000 + (:ITEM - :ITEM0)
   WHERE CNTB_ID = :IDC AND CNDE_ITEM > :ITEM0 + 50000 AND CNDE_ITEM < :ITEM0 + 100000;
  -- The taken deliveries' lines and the invoice's own on one account become their balance.
  IF (REVERSAS > 0 AND ERROR = 0) THEN
    EXECUTE PROCEDURE NETEE_CONTABILIZACION (:IDC, :ITEM0, :ITEM0 + 100000);

  IF (ERROR > 0) THEN
  BEGIN
    IF (NIIF = 0) THEN
    BEGIN
      DELETE FROM CONTABILIZACION_TODA WHERE CNTB_ID = :IDC;
      IDC = 0;
    END
    ELSE
      DELETE FROM CONTABILIZACION_DET_TODA WHERE CNTB_ID = :IDC AND CNDE_ITEM >= 100000;
    DELETE FROM PARTES_REMISION WHERE PARE_TIPO = :TIPO AND PARE_DOC = :ID AND PARE_NIIF = :NIIF;
  END
  SUSPEND;
END^

-- Import purchase invoices (131) and their closing (137): no row until import documents
-- exist (the SUSPEND that never runs keeps them selectable).
CREATE OR ALTER PROCEDURE CONTABIL_FACTCOMP_INT (ID INTEGER, INTERFAZ INTEGER)
RETURNS (ERROR INTEGER, VER CHAR(1), IDC INTEGER)
AS
BEGIN
  IF (1 = 0) THEN
    SUSPEND;
END^

CREATE OR ALTER PROCEDURE CONTABIL_CIERRE_COMP_INT (ID INTEGER, INTERFAZ INTEGER)
RETURNS (ERROR INTEGER, VER CHAR(1), IDC INTEGER)
AS
BEGIN
  IF (1 = 0) THEN
    SUSPEND;
END^

-- The invoices and returns whose PIES_REMISION rows a change may move: a header inserted,
-- deleted, given its id, annulled or brought back, or naming another run or source; a line
-- inserted, deleted or changed in what it takes (as their crossings and returned
-- quantities follow them, 330_compras_disparadores.sql).
CREATE OR ALTER TRIGGER FACTURAS_COMPRA_PIE FOR FACTURAS_COMPRA
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20
AS
BEGIN
  IF (INSERTING OR DELETING OR OLD.FACO_ID IS DISTINCT FROM NEW.FACO_ID
      OR OLD.FACO_ANULADO IS DISTINCT FROM NEW.FACO_ANULADO OR OLD.FACO_CONSOLIDA IS DISTINCT FROM NEW.FACO_CONSOLIDA) THEN
  BEGIN
    IF (NOT INSERTING) THEN
      EXECUTE PROCEDURE ANOTE_PIE_DOCUMENTO (21, OLD.FACO_ID);
    IF (NOT DELETING) THEN
      EXECUTE PROCEDURE ANOTE_PIE_DOCUMENTO (21, NEW.FACO_ID);
  END
END^

CREATE OR ALTER TRIGGER FACTURAS_COMPRAS_DETALLE_PIE FOR FACTURAS_COMPRAS_DETALLE
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20
AS
BEGIN
  IF (INSERTING OR DELETING OR OLD.FACO_ID IS DISTINCT FROM NEW.FACO_ID OR OLD.ARTI_COD IS DISTINCT FROM NEW.ARTI_COD
      OR OLD.BODE_COD IS DISTINCT FROM NEW.BODE_COD OR OLD.FCDE_CANT IS DISTINCT FROM NEW.FCDE_CANT
      OR OLD.FCDE_FACTOR IS DISTINCT FROM NEW.FCDE_FACTOR OR OLD.FCDE_LINORI IS DISTINCT FROM NEW.FCDE_LINORI
      OR OLD.FCDE_TIPOORI IS DISTINCT FROM NEW.FCDE_TIPOORI) THEN
  BEGIN
    IF (NOT INSERTING) THEN
      EXECUTE PROCEDURE ANOTE_PIE_DOCUMENTO (21, OLD.FACO_ID);
    IF (NOT DELETING) THEN
      EXECUTE PROCEDURE ANOTE_PIE_DOCUMENTO (21, NEW.FACO_ID);
  END
END^

CREATE OR ALTER TRIGGER DEVOLUCIONES_COMPRAS_PIE FOR DEVOLUCIONES_COMPRAS
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20
AS
BEGIN
  IF (INSERTING OR DELETING OR OLD.DVCO_ID IS DISTINCT FROM NEW.DVCO_ID
      OR OLD.DVCO_ANULADO IS DISTINCT FROM NEW.DVCO_ANULADO OR OLD.DVCO_FACTID IS DISTINCT FROM NEW.DVCO_FACTID
      OR OLD.DVCO_REMID IS DISTINCT FROM NEW.DVCO_REMID) THEN
  BEGIN
    IF (NOT INSERTING) THEN
      EXECUTE PROCEDURE ANOTE_PIE_DOCUMENTO (24, OLD.DVCO_ID);
    IF (NOT DELETING) THEN
      EXECUTE PROCEDURE ANOTE_PIE_DOCUMENTO (24, NEW.DVCO_ID);
  END
END^

CREATE OR ALTER TRIGGER DEVOLUCIONES_COMPRAS_DET_PIE FOR DEVOLUCIONES_COMPRAS_DET
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20
AS
BEGIN
  IF (INSERTING OR DELETING OR OLD.DVCO_ID IS DISTINCT FROM NEW.DVCO_ID OR OLD.ARTI_COD IS DISTINCT FROM NEW.ARTI_COD
      OR OLD.BODE_COD IS DISTINCT FROM NEW.BODE_COD OR OLD.DVCD_CANT IS DISTINCT FROM NEW.DVCD_CANT
      OR OLD.DVCD_FACTOR IS DISTINCT FROM NEW.DVCD_FACTOR OR OLD.DVCD_LINORI IS DISTINCT FROM NEW.DVCD_LINORI
      OR OLD.DVCD_ANULADO IS DISTINCT FROM NEW.DVCD_ANULADO) THEN
  BEGIN
    IF (NOT INSERTING) THEN
      EXECUTE PROCEDURE ANOTE_PIE_DOCUMENTO (24, OLD.DVCO_ID);
    IF (NOT DELETING) THEN
      EXECUTE PROCEDURE ANOTE_PIE_DOCUMENTO (24, NEW.DVCO_ID);
  END
END^

-- Before a transaction that noted documents commits, their PIES_REMISION rows are written.
CREATE OR ALTER TRIGGER PIES_REMISION_ANOTADOS
ACTIVE ON TRANSACTION COMMIT POSITION 1
AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'PIES_POR_ANOTAR') IS NOT NULL) THEN
    EXECUTE PROCEDURE ANOTE_PIES_REMISION;
END^

SET TERM ; ^

-- ------------------------------------------------------------------ demo interface
-- The demo company's purchase invoices of the default series post through one interface:
-- inventory, deductible VAT at 19 %, consumption tax, the supplier's withholdings and
-- payables. It stands here, after the interface tables, because the invoice window checks
-- for it as soon as it opens (a series without an interface cannot be saved).
UPDATE OR INSERT INTO INTERFAZ_COMPRAS (INCO_ID, TIDO_COD, PREF_PRE, INCO_NOMBRE, TICO_COD, PRCO_PRE, INCO_CONFIRMAR,
  INCO_INVEN, INCO_IVA, INCO_CONSUMO, INCO_RTFTE, INCO_RTIVA, INCO_RTICA, INCO_RTCREE, INCO_CXP,
  INCO_CTAINVEN, INCO_CTAIVA, INCO_CTACONSUMO, INCO_CTARTFTE, INCO_CTARTIVA, INCO_CTARTICA, INCO_CTARTCREE,
  INCO_CTACXP, INCO_USUARIO)
VALUES (1, 21, '0000', 'Compras de mercancía', 'CC', '0000', 'N',
  'K', 'K', 'K', 'K', 'K', 'K', 'K', 'K',
  '14350501', '24080501', '24950201', '23654001', '23670501', '23680501', '23657501', '22050501', 'ADMIN') MATCHING (INCO_ID);

SET GENERATOR GEN_INTERFAZ_COMPRAS TO 1;

-- Supplier deliveries of the default series post the goods and their VAT against goods
-- received and not yet invoiced; the invoice that takes them turns that posting round.
INSERT INTO INTERFAZ_COMPRAS (INCO_ID, TIDO_COD, PREF_PRE, INCO_NOMBRE, TICO_COD, PRCO_PRE, INCO_CONFIRMAR,
  INCO_INVEN, INCO_IVA, INCO_CONSUMO, INCO_RTFTE, INCO_RTIVA, INCO_RTICA, INCO_RTCREE, INCO_CXP,
  INCO_CTAINVEN, INCO_CTAIVA, INCO_CTACONSUMO, INCO_CTARTFTE, INCO_CTARTIVA, INCO_CTARTICA, INCO_CTARTCREE,
  INCO_CTACXP, INCO_USUARIO)
SELECT GEN_ID(GEN_INTERFAZ_COMPRAS, 1), 22, '0000', 'Remisiones de proveedor', 'CC', '0000', 'N',
  'K', 'K', 'K', 'K', 'K', 'K', 'K', 'K',
  '14350501', '24080501', '24950201', '23654001', '23670501', '23680501', '23657501', '23359501', 'ADMIN' FROM RDB$DATABASE
 WHERE NOT EXISTS (SELECT 1 FROM INTERFAZ_COMPRAS WHERE TIDO_COD = 22 AND PREF_PRE = '0000');

COMMIT;
