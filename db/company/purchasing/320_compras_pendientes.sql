-- Company database, purchasing: pending quantities, crossings and returned quantities.
--
-- Pending quantities. A line's quantity is taken once, whatever type of document takes
-- it: what is pending for any destination is what no destination has taken yet,
--   pending (line's unit) = quantity - taken / factor      (taken in base units)
-- with "taken" the sum of the line's columns (SUME_CANTIDAD, 310_compras_servicios.sql):
-- an order line feeds invoices (OCDE_FACTURADO) and deliveries (OCDE_REMISIONADO), a
-- delivery line invoices (RPVD_FACTURADO), an invoice line deliveries
-- (FCDE_REMISIONADO), a quotation line orders, deliveries and invoices (CPRD_ORDENADO,
-- CPRD_REMISIONADO, CPRD_FACTURADO); invoice and delivery lines feed returns
-- (FCDE_DEVUELTO, RPVD_DEVUELTO), what no return may give back any more being
-- DEVUELTO_FUENTE's (below). So what a delivery received of an order is not
-- pending for an invoice through that order (it is invoiced through the delivery, which
-- moved the goods), an order invoiced is not pending for a delivery, returned units are
-- neither invoiced nor returned again, and invoiced ones are returned through their
-- invoice (or through a delivery made from it). An invoice made from deliveries (its run takes a delivery) has nothing
-- pending for deliveries: its goods came with them; nor has an invoice line that moved
-- stock itself (its ledger row, while "AFECTAR INVENTARIO CON LA FACTURA" is "SI"): its
-- goods came with it. A delivery made from invoices (its run takes an invoice) has
-- nothing pending for invoices: those invoices billed its goods. An annulled source, an unsaved one
-- (id 0) and a discharged order (ORDC_VALIDEZ -1) have nothing pending.
--
-- Crossings. An invoice, delivery or order saved with a run (*_CONSOLIDA not 0) crosses
-- the run's rows line by line, in the saving transaction (the line and header triggers of
-- 330_compras_disparadores.sql call CRUCE_LINEA, CRUCE_DOCUMENTO, RECRUCE_DOCUMENTO,
-- CAMBIO_DESTINO and BORRE_DESTINO):
-- * a line that names its source line (*_TIPOORI, *_LINORI) crosses that line's row of
--   the run alone, up to its room (pending base units not yet crossed): a partial line
--   leaves its own remainder, and of two sources of one run only the one a line came
--   from is taken;
-- * any other line (typed, summed by article, or naming a line the run does not hold for
--   its article) spreads its base quantity over the run's rows of its article that still
--   have room, rows of the line's warehouse first, then in the run's order (source by
--   source, item by item); a document's lines that name their source cross first, so
--   the others take only what those left;
-- * each part raises the row's COFA_CANTCR and the source line's taken column by as much
--   and marks the row crossed (COFA_IDDES the destination's id, COFA_OK "S"); what the
--   line has beyond the pending quantity it may take is not tracked;
-- * the run's rows hold what was pending when it was read: a part that finds its source
--   line taken meanwhile by another document refuses the save (CRUCE_LINEA);
-- * annulling or deleting the destination gives back its crossings (COFA_CANTCR 0,
--   COFA_OK "N", the source columns lowered); deleting it also deletes its run;
-- * changing or deleting a line of a saved destination crosses the whole document again.
--
-- Returned quantities. FCDE_DEVUELTO and RPVD_DEVUELTO (base units) and FACO_DEVUELTO
-- (value) follow the live returns (saved, not annulled) made against the invoice
-- (DVCO_FACTID) or the delivery (DVCO_REMID): RECALCULE_DEVUELTO computes them again from
-- those returns whenever one of them, or one of its lines, changes, and with them what
-- each return line gives back of each source line (DEVUELTO_LINEA).
-- A return naming a delivery made from an invoice (its run takes an invoice,
-- FACTURA_DE_REMISION) gives back goods that invoice billed: it names the invoice too
-- (DVCO_FACTID, set by the return's header triggers), is credited to the supplier at the
-- invoice's terms (the invoice's return posting), and its units are units of both: of
-- the delivery's lines (RPVD_DEVUELTO) and of the invoice's (DEVUELTO_LINEA, not in
-- FCDE_DEVUELTO, which keeps the returns naming the invoice alone). So a unit goes back
-- once whichever document names it (DEVUELTO_FUENTE). An invoice line that moved no stock
-- has in stock what its deliveries received (FCDE_REMISIONADO): a return naming the
-- invoice gives back first the units never received, as a credit alone, and only what
-- goes past them leaves stock (SALIDAS_DEVOLUCIONES); so a delivery is still owed what
-- was neither received nor credited (FCDE_REMISIONADO + FCDE_DEVUELTO taken).

-- DEVUELTO_LINEA: the base units (DELI_CANT) line DVCD_ID of live return DVCO_ID gives back
-- of line DELI_LINEA of its source DELI_FUENTE (DELI_TIPO 21: an invoice line, FCDE_ID; 22:
-- a delivery line, RPVD_ID), as REPARTA_DEVOLUCION spreads it, and how many of them leave
-- stock (DELI_SALE: all of a delivery's; of an invoice's, SALIDAS_DEVOLUCIONES). Only
-- RECALCULE_DEVUELTO writes it, the source's rows whole each time: an annulled or deleted
-- return has none. A return's share of what its source posted is read from here
-- (TOME_REMISION), and its stock exits (DEVOLUCIONES_COMPRAS_DET_MOV).
CREATE TABLE DEVUELTO_LINEA (
  DELI_TIPO    INTEGER       NOT NULL,
  DELI_FUENTE  INTEGER       NOT NULL,
  DELI_LINEA   INTEGER       NOT NULL,
  DVCO_ID      INTEGER       NOT NULL,
  DVCD_ID      INTEGER       NOT NULL,
  DELI_CANT    NUMERIC(18,8) NOT NULL,
  DELI_SALE    NUMERIC(18,8) NOT NULL,
  CONSTRAINT PK_DEVUELTO_LINEA PRIMARY KEY (DELI_TIPO, DELI_FUENTE, DELI_LINEA, DVCD_ID)
);
CREATE INDEX IX_DEVUELTO_LINEA_DEVOLUCION ON DEVUELTO_LINEA (DVCO_ID, DELI_TIPO, DELI_FUENTE);
CREATE INDEX IX_DEVUELTO_LINEA_DETALLE ON DEVUELTO_LINEA (DVCD_ID, DELI_TIPO);

SET TERM ^ ;

-- ==================================================================== documents
-- FUENTE_VIVA (TIPO, ID): locks source document ID of type TIPO (BLOQUEE_DOCUMENTO) and
-- refuses, with EX_COMPRAS_PENDIENTE_TOMADO ("La orden 0000000001 ya fue anulada por otro
-- usuario."), a save that takes from it when it was annulled since its window read it. An
-- annulment locks its document before its use test, so the two go one after the other:
-- an annulment that committed first is seen here; one that comes after this save waits
-- for its commit and then finds the document used. A document that is not annulled, or
-- missing, passes.
CREATE OR ALTER PROCEDURE FUENTE_VIVA (TIPO INTEGER, ID INTEGER)
AS
  DECLARE VARIABLE PREFIJO VARCHAR(4);
  DECLARE VARIABLE NUMERO VARCHAR(6);
  DECLARE VARIABLE ANULADO CHAR(1);
  DECLARE VARIABLE EXISTE SMALLINT;
BEGIN
  IF (ID IS NULL OR ID <= 0) THEN
    EXIT;
  EXECUTE PROCEDURE BLOQUEE_DOCUMENTO (TIPO, ID) RETURNING_VALUES :EXISTE;
  ANULADO = NULL;
  SELECT FIRST 1 PREFIJO, NUMERO, ANULADO FROM DOCUMENTO_COMPRA (:TIPO, :ID) INTO :PREFIJO, :NUMERO, :ANULADO;
  IF (ANULADO = 'S') THEN
    EXCEPTION EX_COMPRAS_PENDIENTE_TOMADO USING (NOMBRE_DOCUMENTO(TIPO), COALESCE(PREFIJO, '') || COALESCE(NUMERO, ''),
                                                'anulada');
END^

-- BLOQUEE_FUENTES (TIPODES, RUN): a destination (of type TIPODES) saved with run RUN locks
-- every source document of the run (BLOQUEE_DOCUMENTO), by type and id, before its lines
-- write anything (their crossings, stock and supplier costs): an annulment of a source
-- then waits for the save, or the save for it, and two saves of one source's lines go one
-- after the other, whatever their lines are. Whether a source is live is checked where a
-- line takes from it (FUENTE_VIVA in CRUCE_LINEA).
CREATE OR ALTER PROCEDURE BLOQUEE_FUENTES (TIPODES INTEGER, RUN INTEGER)
AS
  DECLARE VARIABLE TIPOORI INTEGER;
  DECLARE VARIABLE IDORI INTEGER;
  DECLARE VARIABLE EXISTE SMALLINT;
BEGIN
  IF (RUN IS NULL OR RUN = 0) THEN
    EXIT;
  FOR SELECT DISTINCT CEFA_TIPOORI, CEFA_IDORI FROM CONSOLIDE_FALTANTES
       WHERE CEFA_ID = :RUN AND CEFA_IDORI > 0
       ORDER BY 1, 2
        INTO :TIPOORI, :IDORI
  DO
    EXECUTE PROCEDURE BLOQUEE_DOCUMENTO (TIPOORI, IDORI) RETURNING_VALUES :EXISTE;
END^

-- TOMADA_POR (TIPOORI, TIPODES, IDLIN): what a refusal says took line IDLIN of a source of
-- type TIPOORI that a document of type TIPODES found taken ("facturada", "remisionada",
-- "ordenada", "devuelta"): the first other destination type that took part of the line
-- (invoices, deliveries, orders, returns), else TIPODES's own.
CREATE OR ALTER PROCEDURE TOMADA_POR (TIPOORI INTEGER, TIPODES INTEGER, IDLIN INTEGER)
RETURNS (VERBO VARCHAR(12))
AS
  DECLARE VARIABLE FACTURADO NUMERIC(18,8) = 0;
  DECLARE VARIABLE REMISIONADO NUMERIC(18,8) = 0;
  DECLARE VARIABLE ORDENADO NUMERIC(18,8) = 0;
  DECLARE VARIABLE DEVUELTO NUMERIC(18,8) = 0;
BEGIN
  IF (TIPOORI = 21) THEN
    SELECT COALESCE(FCDE_REMISIONADO, 0), COALESCE(FCDE_DEVUELTO, 0) FROM FACTURAS_COMPRAS_DETALLE
     WHERE FCDE_ID = :IDLIN INTO :REMISIONADO, :DEVUELTO;
  ELSE IF (TIPOORI = 22) THEN
    SELECT COALESCE(RPVD_FACTURADO, 0), COALESCE(RPVD_DEVUELTO, 0) FROM REMISION_PROVEEDOR_DET
     WHERE RPVD_ID = :IDLIN INTO :FACTURADO, :DEVUELTO;
  ELSE IF (TIPOORI = 23) THEN
    SELECT COALESCE(OCDE_FACTURADO, 0), COALESCE(OCDE_REMISIONADO, 0) FROM ORDENES_COMPRA_DETALLE
     WHERE OCDE_ID = :IDLIN INTO :FACTURADO, :REMISIONADO;
  ELSE IF (TIPOORI = 25) THEN
    SELECT COALESCE(CPRD_FACTURADO, 0), COALESCE(CPRD_REMISIONADO, 0), COALESCE(CPRD_ORDENADO, 0)
      FROM COTIZACIONES_PROVEEDOR_DET WHERE CPRD_ID = :IDLIN INTO :FACTURADO, :REMISIONADO, :ORDENADO;
  VERBO = TRIM(CASE
            WHEN TIPODES <> 21 AND FACTURADO > 0 THEN 'facturada'
            WHEN TIPODES <> 22 AND REMISIONADO > 0 THEN 'remisionada'
            WHEN TIPODES <> 23 AND ORDENADO > 0 THEN 'ordenada'
            WHEN TIPODES <> 24 AND DEVUELTO > 0 THEN 'devuelta'
            ELSE DECODE(TIPODES, 21, 'facturada', 22, 'remisionada', 23, 'ordenada', 24, 'devuelta', 'tomada')
          END);
  SUSPEND;
END^

-- ==================================================================== returns and their sources
-- FACTURA_DE_REMISION (REMISION): the purchase invoice supplier delivery REMISION was made
-- from (the first invoice its run takes), or NULL.
CREATE OR ALTER FUNCTION FACTURA_DE_REMISION (REMISION INTEGER) RETURNS INTEGER
AS
BEGIN
  RETURN (SELECT FIRST 1 C.CEFA_IDORI FROM REMISION_PROVEEDOR R
            JOIN CONSOLIDE_FALTANTES C ON C.CEFA_ID = R.REPR_CONSOLIDA AND C.CEFA_TIPOORI = 21
           WHERE R.REPR_ID = :REMISION AND R.REPR_CONSOLIDA <> 0
           ORDER BY C.CEFA_ITEM);
END^

-- DEVUELTO_FUENTE (TIPO, LINEA): the base units of source line LINEA (TIPO 21 an invoice
-- line, 22 a delivery line) that no return may give back any more: of an invoice line,
-- what the returns naming the invoice gave back (FCDE_DEVUELTO) and what those naming a
-- delivery made from it gave back of it; of a delivery line, what its returns gave back
-- and what invoices took (those go back through their invoice), and, of a delivery made
-- from an invoice, whatever the invoice has no longer left to give back (of the invoice
-- line the line was taken from, else of the article). 0 for a missing line.
CREATE OR ALTER FUNCTION DEVUELTO_FUENTE (TIPO INTEGER, LINEA INTEGER) RETURNS NUMERIC(18,8)
AS
  DECLARE VARIABLE TOMADO NUMERIC(18,8) = 0;
  DECLARE VARIABLE CANT NUMERIC(18,8);
  DECLARE VARIABLE ORIGEN_TIPO INTEGER;
  DECLARE VARIABLE ORIGEN INTEGER;
  DECLARE VARIABLE ARTICULO VARCHAR(15);
  DECLARE VARIABLE REMISION INTEGER;
  DECLARE VARIABLE FACTURA INTEGER;
  DECLARE VARIABLE QUEDA NUMERIC(18,8);
  -- An invoice line's units no return may give back any more.
  DECLARE FUNCTION DE_FACTURA (IDLIN INTEGER) RETURNS NUMERIC(18,8)
  AS
  BEGIN
    RETURN (SELECT COALESCE(L.FCDE_DEVUELTO, 0)
                   + COALESCE((SELECT SUM(X.DELI_CANT) FROM DEVUELTO_LINEA X
                                 JOIN DEVOLUCIONES_COMPRAS D ON D.DVCO_ID = X.DVCO_ID
                                WHERE X.DELI_TIPO = 21 AND X.DELI_FUENTE = L.FACO_ID AND X.DELI_LINEA = L.FCDE_ID
                                  AND D.DVCO_REMID > 0), 0)
              FROM FACTURAS_COMPRAS_DETALLE L WHERE L.FCDE_ID = :IDLIN);
  END
BEGIN
  IF (TIPO = 21) THEN
    TOMADO = DE_FACTURA(LINEA);
  ELSE IF (TIPO = 22) THEN
  BEGIN
    SELECT CANT_BASE(RPVD_CANT, RPVD_FACTOR), COALESCE(RPVD_DEVUELTO, 0) + COALESCE(RPVD_FACTURADO, 0),
           RPVD_TIPOORI, RPVD_LINORI, ARTI_COD, REPR_ID
      FROM REMISION_PROVEEDOR_DET WHERE RPVD_ID = :LINEA
      INTO :CANT, :TOMADO, :ORIGEN_TIPO, :ORIGEN, :ARTICULO, :REMISION;
    QUEDA = NULL;
    IF (ORIGEN_TIPO = 21 AND ORIGEN IS NOT NULL) THEN
      SELECT CANT_BASE(FCDE_CANT, FCDE_FACTOR) - DE_FACTURA(FCDE_ID) FROM FACTURAS_COMPRAS_DETALLE
       WHERE FCDE_ID = :ORIGEN INTO :QUEDA;
    ELSE
    BEGIN
      -- A line that names no invoice line: what its invoice has left of the article.
      FACTURA = FACTURA_DE_REMISION(REMISION);
      IF (FACTURA IS NOT NULL) THEN
        SELECT SUM(CANT_BASE(FCDE_CANT, FCDE_FACTOR) - DE_FACTURA(FCDE_ID)) FROM FACTURAS_COMPRAS_DETALLE
         WHERE FACO_ID = :FACTURA AND ARTI_COD = :ARTICULO INTO :QUEDA;
    END
    IF (QUEDA IS NOT NULL AND CANT - TOMADO > QUEDA) THEN
      TOMADO = CANT - IIF(QUEDA > 0, QUEDA, 0);
  END
  RETURN COALESCE(TOMADO, 0);
END^

-- ==================================================================== pending quantities
-- PENDIENTES_DOCUMENTO (TIPOORI, TIPODES, IDORI): the lines of document IDORI of type
-- TIPOORI with a quantity still pending for documents of type TIPODES (CANT, in the
-- line's unit, above 0), with the line's values a new document copies, in item order
-- (items repeat: then in the order the lines were written). No row for an annulled,
-- unsaved or missing document, a discharged order, or a pair that does not feed.
CREATE OR ALTER PROCEDURE PENDIENTES_DOCUMENTO (TIPOORI INTEGER, TIPODES INTEGER, IDORI INTEGER)
RETURNS (
  ARTI_COD  VARCHAR(15),
  CODBAR    VARCHAR(15),
  BODEGA    VARCHAR(2),
  CANT      NUMERIC(15,4),
  UNIDAD    VARCHAR(8),
  FACTOR    NUMERIC(15,8),
  PRUNIT    NUMERIC(15,2),
  DTOITE    NUMERIC(15,4),
  DESCITE   VARCHAR(60),
  LOTE      VARCHAR(15),
  VENCE     DATE,
  PEDIID    INTEGER,
  OBS       BLOB SUB_TYPE TEXT,
  REF       VARCHAR(60),
  ITEM      INTEGER,
  IDLIN     INTEGER)
AS
  DECLARE VARIABLE CANT_LINEA NUMERIC(18,8);
  DECLARE VARIABLE TOMADO NUMERIC(18,8);
BEGIN
  IF (IDORI IS NULL OR IDORI <= 0) THEN
    EXIT;
  IF (TIPOORI = 21) THEN
  BEGIN
    IF (TIPODES NOT IN (22, 24) OR NOT EXISTS (SELECT 1 FROM FACTURAS_COMPRA
          WHERE FACO_ID = :IDORI AND COALESCE(FACO_ANULADO, 'N') <> 'S')) THEN
      EXIT;
    -- The goods of an invoice made from deliveries came with those deliveries.
    IF (TIPODES = 22 AND EXISTS (SELECT 1 FROM FACTURAS_COMPRA H JOIN CONSOLIDE_FALTANTES C
          ON C.CEFA_ID = H.FACO_CONSOLIDA AND C.CEFA_TIPOORI = 22
          WHERE H.FACO_ID = :IDORI AND H.FACO_CONSOLIDA <> 0)) THEN
      EXIT;
    -- A line that moved stock itself ("AFECTAR INVENTARIO CON LA FACTURA") brought its
    -- goods in: a delivery would receive them again.
    FOR SELECT ARTI_COD, FCDE_CODBAR, BODE_COD, FCDE_CANT, FCDE_UNIDAD, FCDE_FACTOR, FCDE_PRUNIT, FCDE_DTOPORC,
               SUBSTRING(FCDE_DESC FROM 1 FOR 60), FCDE_LOTE, LOTE_VENCE, FCDE_PEDIID, FCDE_OBS, FCDE_REFERENCIA,
               FCDE_ITEM, FCDE_ID,
               IIF(:TIPODES = 24, DEVUELTO_FUENTE(21, FCDE_ID), COALESCE(FCDE_REMISIONADO, 0) + COALESCE(FCDE_DEVUELTO, 0))
          FROM FACTURAS_COMPRAS_DETALLE L WHERE FACO_ID = :IDORI
           AND (:TIPODES <> 22 OR NOT EXISTS (SELECT 1 FROM MOVIMIENTO_ARTICULO M
                 WHERE M.MVAR_TIPODOC = 21 AND M.MVAR_IDREF = :IDORI AND M.MVAR_ITEM = L.FCDE_ID))
         ORDER BY FCDE_ITEM, FCDE_ID
          INTO :ARTI_COD, :CODBAR, :BODEGA, :CANT_LINEA, :UNIDAD, :FACTOR, :PRUNIT, :DTOITE, :DESCITE, :LOTE,
               :VENCE, :PEDIID, :OBS, :REF, :ITEM, :IDLIN, :TOMADO
    DO
    BEGIN
      CANT = PENDIENTE_UNIDAD(CANT_LINEA, FACTOR, TOMADO);
      IF (CANT > 0) THEN SUSPEND;
    END
  END
  ELSE IF (TIPOORI = 22) THEN
  BEGIN
    IF (TIPODES NOT IN (21, 24) OR NOT EXISTS (SELECT 1 FROM REMISION_PROVEEDOR
          WHERE REPR_ID = :IDORI AND COALESCE(REPR_ANULADO, 'N') <> 'S')) THEN
      EXIT;
    -- The goods of a delivery made from invoices were billed by those invoices.
    IF (TIPODES = 21 AND EXISTS (SELECT 1 FROM REMISION_PROVEEDOR H JOIN CONSOLIDE_FALTANTES C
          ON C.CEFA_ID = H.REPR_CONSOLIDA AND C.CEFA_TIPOORI = 21
          WHERE H.REPR_ID = :IDORI AND H.REPR_CONSOLIDA <> 0)) THEN
      EXIT;
    FOR SELECT ARTI_COD, RPVD_CODBAR, BODE_COD, RPVD_CANT, RPVD_UNIDAD, RPVD_FACTOR, RPVD_PRUNIT, RPVD_DTOPORC,
               SUBSTRING(RPVD_DESC FROM 1 FOR 60), RPVD_LOTE, LOTE_VENCE, NULL, RPVD_OBS, NULL,
               RPVD_ITEM, RPVD_ID,
               IIF(:TIPODES = 24, DEVUELTO_FUENTE(22, RPVD_ID), COALESCE(RPVD_FACTURADO, 0) + COALESCE(RPVD_DEVUELTO, 0))
          FROM REMISION_PROVEEDOR_DET WHERE REPR_ID = :IDORI
         ORDER BY RPVD_ITEM, RPVD_ID
          INTO :ARTI_COD, :CODBAR, :BODEGA, :CANT_LINEA, :UNIDAD, :FACTOR, :PRUNIT, :DTOITE, :DESCITE, :LOTE,
               :VENCE, :PEDIID, :OBS, :REF, :ITEM, :IDLIN, :TOMADO
    DO
    BEGIN
      CANT = PENDIENTE_UNIDAD(CANT_LINEA, FACTOR, TOMADO);
      IF (CANT > 0) THEN SUSPEND;
    END
  END
  ELSE IF (TIPOORI = 23) THEN
  BEGIN
    IF (TIPODES NOT IN (21, 22) OR NOT EXISTS (SELECT 1 FROM ORDENES_COMPRA
          WHERE ORDC_ID = :IDORI AND COALESCE(ORDC_ANULADO, 'N') <> 'S' AND ORDC_VALIDEZ <> -1)) THEN
      EXIT;
    FOR SELECT ARTI_COD, OCDE_CODBAR, BODE_COD, OCDE_CANT, OCDE_UNIDAD, OCDE_FACTOR, OCDE_PRUNIT, OCDE_DTOPORC,
               OCDE_DESC, NULL, NULL, OCDE_PEDIID, OCDE_OBS, NULL,
               OCDE_ITEM, OCDE_ID, COALESCE(OCDE_FACTURADO, 0) + COALESCE(OCDE_REMISIONADO, 0)
          FROM ORDENES_COMPRA_DETALLE WHERE ORDC_ID = :IDORI
         ORDER BY OCDE_ITEM, OCDE_ID
          INTO :ARTI_COD, :CODBAR, :BODEGA, :CANT_LINEA, :UNIDAD, :FACTOR, :PRUNIT, :DTOITE, :DESCITE, :LOTE,
               :VENCE, :PEDIID, :OBS, :REF, :ITEM, :IDLIN, :TOMADO
    DO
    BEGIN
      CANT = PENDIENTE_UNIDAD(CANT_LINEA, FACTOR, TOMADO);
      IF (CANT > 0) THEN SUSPEND;
    END
  END
  ELSE IF (TIPOORI = 25) THEN
  BEGIN
    IF (TIPODES NOT IN (21, 22, 23) OR NOT EXISTS (SELECT 1 FROM COTIZACION_PROVEEDOR
          WHERE COPR_ID = :IDORI AND COALESCE(COPR_ANULADO, 'N') <> 'S')) THEN
      EXIT;
    FOR SELECT ARTI_COD, CPRD_CODBAR, BODE_COD, CPRD_CANT, CPRD_UNIDAD, CPRD_FACTOR, CPRD_PRUNIT, CPRD_DTOPORC,
               CPRD_DESC, NULL, NULL, NULL, CPRD_OBS, NULL,
               CPRD_ITEM, CPRD_ID,
               COALESCE(CPRD_FACTURADO, 0) + COALESCE(CPRD_REMISIONADO, 0) + COALESCE(CPRD_ORDENADO, 0)
          FROM COTIZACIONES_PROVEEDOR_DET WHERE COPR_ID = :IDORI
         ORDER BY CPRD_ITEM, CPRD_ID
          INTO :ARTI_COD, :CODBAR, :BODEGA, :CANT_LINEA, :UNIDAD, :FACTOR, :PRUNIT, :DTOITE, :DESCITE, :LOTE,
               :VENCE, :PEDIID, :OBS, :REF, :ITEM, :IDLIN, :TOMADO
    DO
    BEGIN
      CANT = PENDIENTE_UNIDAD(CANT_LINEA, FACTOR, TOMADO);
      IF (CANT > 0) THEN SUSPEND;
    END
  END
END^

-- ==================================================================== crossings
-- CRUCE_LINEA (TIPODES, IDDES, RUN, ARTICULO, BODEGA, CANT, ORIGEN_TIPO, ORIGEN_LINEA):
-- crosses CANT base units of a line of destination IDDES (type TIPODES) with the rows of
-- run RUN: the row of source line ORIGEN_LINEA (of type ORIGEN_TIPO) when the line names
-- one the run holds for its article, else the rows of its article (see the head of this
-- file).
-- A run's rows hold what was pending when the run was read; other documents may have
-- taken it since, or its source may have been annulled. A part taken from an annulled
-- source refuses the save (FUENTE_VIVA: "La orden 0000000001 ya fue anulada por otro
-- usuario."). Each part is added to the source line under the line's lock
-- (TOME_CANTIDAD), which then tells how far the line went beyond its quantity: the save
-- is refused with EX_COMPRAS_PENDIENTE_TOMADO naming what took the line (TOMADA_POR: "La
-- orden 0000000001 ya fue remisionada por otro usuario.") unless that is no more than
-- the rounding of a pending quantity kept with four decimals in the line's unit, which
-- is given back.
CREATE OR ALTER PROCEDURE CRUCE_LINEA (
  TIPODES   INTEGER,
  IDDES     INTEGER,
  RUN       INTEGER,
  ARTICULO  VARCHAR(15),
  BODEGA    VARCHAR(2),
  CANT      NUMERIC(18,8),
  ORIGEN_TIPO   INTEGER,
  ORIGEN_LINEA  INTEGER)
AS
  DECLARE VARIABLE RESTO NUMERIC(18,8);
  DECLARE VARIABLE HUECO NUMERIC(18,8);
  DECLARE VARIABLE PARTE NUMERIC(18,8);
  DECLARE VARIABLE EXCESO NUMERIC(18,8);
  DECLARE VARIABLE PROPIA SMALLINT;
  DECLARE VARIABLE FACTOR NUMERIC(18,8);
  DECLARE VARIABLE CONS INTEGER;
  DECLARE VARIABLE TIPOORI INTEGER;
  DECLARE VARIABLE IDORI INTEGER;
  DECLARE VARIABLE IDLIN INTEGER;
  DECLARE VARIABLE PREFIJO VARCHAR(4);
  DECLARE VARIABLE NUMERO VARCHAR(6);
  DECLARE VARIABLE VIVA INTEGER;
BEGIN
  RESTO = CANT;
  IF (RUN IS NULL OR RUN = 0 OR RESTO IS NULL OR RESTO <= 0) THEN
    EXIT;
  PROPIA = 0;
  IF (ORIGEN_LINEA IS NOT NULL AND EXISTS (SELECT 1 FROM CONSOLIDADO_FALTANTES
        WHERE COFA_ID = :RUN AND COFA_TIPODES = :TIPODES AND ARTI_COD = :ARTICULO
          AND COFA_TIPOORI = :ORIGEN_TIPO AND COFA_IDLIN = :ORIGEN_LINEA)) THEN
    PROPIA = 1;
  FOR SELECT COFA_CONS, COFA_TIPOORI, COFA_IDORI, COFA_IDLIN, COFA_FACTOR,
             CANT_BASE(COFA_CANT, COFA_FACTOR) - COALESCE(COFA_CANTCR, 0)
        FROM CONSOLIDADO_FALTANTES
       WHERE COFA_ID = :RUN AND COFA_TIPODES = :TIPODES AND ARTI_COD = :ARTICULO
         AND (:PROPIA = 0 OR (COFA_TIPOORI = :ORIGEN_TIPO AND COFA_IDLIN = :ORIGEN_LINEA))
       ORDER BY IIF(COFA_BODEGA = :BODEGA, 0, 1), COFA_CONS
        INTO :CONS, :TIPOORI, :IDORI, :IDLIN, :FACTOR, :HUECO
  DO
  BEGIN
    IF (RESTO <= 0) THEN
      LEAVE;
    IF (HUECO > 0) THEN
    BEGIN
      IF (IDORI IS DISTINCT FROM VIVA) THEN
      BEGIN
        EXECUTE PROCEDURE FUENTE_VIVA (TIPOORI, IDORI);
        VIVA = IDORI;
      END
      PARTE = IIF(RESTO < HUECO, RESTO, HUECO);
      EXECUTE PROCEDURE TOME_CANTIDAD (TIPOORI, TIPODES, IDLIN, PARTE) RETURNING_VALUES :EXCESO;
      IF (EXCESO > 0) THEN
      BEGIN
        IF (FACTOR IS NULL OR FACTOR = 0) THEN
          FACTOR = 1;
        IF (EXCESO > 0.0001 * ABS(FACTOR)) THEN
        BEGIN
          PREFIJO = NULL;
          NUMERO = NULL;
          SELECT FIRST 1 PREFIJO, NUMERO FROM DOCUMENTO_COMPRA (:TIPOORI, :IDORI) INTO :PREFIJO, :NUMERO;
          EXCEPTION EX_COMPRAS_PENDIENTE_TOMADO USING (NOMBRE_DOCUMENTO(TIPOORI),
            COALESCE(PREFIJO, '') || COALESCE(NUMERO, ''),
            (SELECT VERBO FROM TOMADA_POR (:TIPOORI, :TIPODES, :IDLIN)));
        END
        IF (EXCESO > PARTE) THEN
          EXCESO = PARTE;
        EXECUTE PROCEDURE SUME_CANTIDAD (TIPOORI, TIPODES, IDLIN, -EXCESO);
        PARTE = PARTE - EXCESO;
      END
      UPDATE CONSOLIDADO_FALTANTES
         SET COFA_CANTCR = COALESCE(COFA_CANTCR, 0) + :PARTE, COFA_IDDES = :IDDES, COFA_OK = 'S'
       WHERE COFA_CONS = :CONS;
      RESTO = RESTO - PARTE;
    END
  END
END^

-- DEVUELVA_CRUCES (TIPODES, RUN): gives back every crossing of run RUN by its destination
-- of type TIPODES: the source columns go down by the crossed base units and the rows are
-- left uncrossed (COFA_CANTCR 0, COFA_OK "N", COFA_IDDES 0).
CREATE OR ALTER PROCEDURE DEVUELVA_CRUCES (TIPODES INTEGER, RUN INTEGER)
AS
  DECLARE VARIABLE CONS INTEGER;
  DECLARE VARIABLE TIPOORI INTEGER;
  DECLARE VARIABLE IDLIN INTEGER;
  DECLARE VARIABLE CRUZADO NUMERIC(18,8);
BEGIN
  IF (RUN IS NULL OR RUN = 0) THEN
    EXIT;
  FOR SELECT COFA_CONS, COFA_TIPOORI, COFA_IDLIN, COFA_CANTCR
        FROM CONSOLIDADO_FALTANTES
       WHERE COFA_ID = :RUN AND COFA_TIPODES = :TIPODES AND COFA_CANTCR <> 0
        INTO :CONS, :TIPOORI, :IDLIN, :CRUZADO
  DO
  BEGIN
    EXECUTE PROCEDURE SUME_CANTIDAD (TIPOORI, TIPODES, IDLIN, -CRUZADO);
    UPDATE CONSOLIDADO_FALTANTES SET COFA_CANTCR = 0, COFA_OK = 'N', COFA_IDDES = 0 WHERE COFA_CONS = :CONS;
  END
END^

-- CRUCE_DOCUMENTO (TIPO, IDDES, IDLINEAS, RUN): crosses run RUN with every line filed
-- under header id IDLINEAS (an invoice 21, delivery 22 or order 23), for the destination
-- IDDES: first the lines that name their source line, then the others, each in the order
-- the lines were written. IDLINEAS differs from IDDES while an unsaved document's lines
-- still wait under id 0 for the header's new id.
CREATE OR ALTER PROCEDURE CRUCE_DOCUMENTO (TIPO INTEGER, IDDES INTEGER, IDLINEAS INTEGER, RUN INTEGER)
AS
  DECLARE VARIABLE ARTICULO VARCHAR(15);
  DECLARE VARIABLE BODEGA VARCHAR(2);
  DECLARE VARIABLE CANT NUMERIC(18,8);
  DECLARE VARIABLE ORIGEN_TIPO INTEGER;
  DECLARE VARIABLE ORIGEN_LINEA INTEGER;
BEGIN
  IF (RUN IS NULL OR RUN = 0 OR IDDES IS NULL OR IDDES <= 0) THEN
    EXIT;
  IF (TIPO = 21) THEN
    FOR SELECT ARTI_COD, BODE_COD, CANT_BASE(FCDE_CANT, FCDE_FACTOR), FCDE_TIPOORI, FCDE_LINORI
          FROM FACTURAS_COMPRAS_DETALLE
         WHERE FACO_ID = :IDLINEAS ORDER BY IIF(FCDE_LINORI IS NULL, 1, 0), FCDE_ID
          INTO :ARTICULO, :BODEGA, :CANT, :ORIGEN_TIPO, :ORIGEN_LINEA
    DO EXECUTE PROCEDURE CRUCE_LINEA (TIPO, IDDES, RUN, ARTICULO, BODEGA, CANT, ORIGEN_TIPO, ORIGEN_LINEA);
  ELSE IF (TIPO = 22) THEN
    FOR SELECT ARTI_COD, BODE_COD, CANT_BASE(RPVD_CANT, RPVD_FACTOR), RPVD_TIPOORI, RPVD_LINORI
          FROM REMISION_PROVEEDOR_DET
         WHERE REPR_ID = :IDLINEAS ORDER BY IIF(RPVD_LINORI IS NULL, 1, 0), RPVD_ID
          INTO :ARTICULO, :BODEGA, :CANT, :ORIGEN_TIPO, :ORIGEN_LINEA
    DO EXECUTE PROCEDURE CRUCE_LINEA (TIPO, IDDES, RUN, ARTICULO, BODEGA, CANT, ORIGEN_TIPO, ORIGEN_LINEA);
  ELSE IF (TIPO = 23) THEN
    FOR SELECT ARTI_COD, BODE_COD, CANT_BASE(OCDE_CANT, OCDE_FACTOR), OCDE_TIPOORI, OCDE_LINORI
          FROM ORDENES_COMPRA_DETALLE
         WHERE ORDC_ID = :IDLINEAS ORDER BY IIF(OCDE_LINORI IS NULL, 1, 0), OCDE_ID
          INTO :ARTICULO, :BODEGA, :CANT, :ORIGEN_TIPO, :ORIGEN_LINEA
    DO EXECUTE PROCEDURE CRUCE_LINEA (TIPO, IDDES, RUN, ARTICULO, BODEGA, CANT, ORIGEN_TIPO, ORIGEN_LINEA);
END^

-- RECRUCE_DOCUMENTO (TIPO, ID): crosses a saved destination again from the start: its
-- crossings are given back and, unless it is annulled, its lines cross its run anew. A
-- missing document (a line deleted with its header) is left alone.
CREATE OR ALTER PROCEDURE RECRUCE_DOCUMENTO (TIPO INTEGER, ID INTEGER)
AS
  DECLARE VARIABLE ANULADO CHAR(1);
  DECLARE VARIABLE RUN INTEGER;
BEGIN
  IF (ID IS NULL OR ID <= 0) THEN
    EXIT;
  RUN = NULL;
  SELECT FIRST 1 ANULADO, CONSOLIDA FROM DOCUMENTO_COMPRA (:TIPO, :ID) INTO :ANULADO, :RUN;
  IF (RUN IS NULL OR RUN = 0) THEN
    EXIT;
  EXECUTE PROCEDURE DEVUELVA_CRUCES (TIPO, RUN);
  IF (COALESCE(ANULADO, 'N') <> 'S') THEN
    EXECUTE PROCEDURE CRUCE_DOCUMENTO (TIPO, ID, ID, RUN);
END^

-- CAMBIO_DESTINO (TIPO, ID_ANTES, ID_AHORA, RUN_ANTES, RUN_AHORA, ANULADO_ANTES,
-- ANULADO_AHORA): what an update of the header of an invoice, delivery or order does to
-- its crossings:
-- * saved now (id 0 -> n): the run's sources are locked (BLOQUEE_FUENTES) and its lines
--   cross its run (they are read under either id, as the engine moves them to the new id
--   after the header's own triggers);
-- * annulled (N -> S): its crossings are given back;
-- * its run changed, or annulled no longer: the new run's sources are locked and it is
--   crossed again.
CREATE OR ALTER PROCEDURE CAMBIO_DESTINO (
  TIPO           INTEGER,
  ID_ANTES       INTEGER,
  ID_AHORA       INTEGER,
  RUN_ANTES      INTEGER,
  RUN_AHORA      INTEGER,
  ANULADO_ANTES  CHAR(1),
  ANULADO_AHORA  CHAR(1))
AS
BEGIN
  IF (ID_AHORA IS NULL OR ID_AHORA <= 0) THEN
    EXIT;
  ANULADO_ANTES = COALESCE(ANULADO_ANTES, 'N');
  ANULADO_AHORA = COALESCE(ANULADO_AHORA, 'N');
  IF (COALESCE(ID_ANTES, 0) <= 0) THEN
  BEGIN
    IF (ANULADO_AHORA <> 'S') THEN
    BEGIN
      EXECUTE PROCEDURE BLOQUEE_FUENTES (TIPO, RUN_AHORA);
      EXECUTE PROCEDURE CRUCE_DOCUMENTO (TIPO, ID_AHORA, COALESCE(ID_ANTES, 0), RUN_AHORA);
      EXECUTE PROCEDURE CRUCE_DOCUMENTO (TIPO, ID_AHORA, ID_AHORA, RUN_AHORA);
    END
  END
  ELSE IF (ANULADO_ANTES <> 'S' AND ANULADO_AHORA = 'S') THEN
  BEGIN
    EXECUTE PROCEDURE DEVUELVA_CRUCES (TIPO, RUN_ANTES);
    IF (RUN_AHORA IS DISTINCT FROM RUN_ANTES) THEN
      EXECUTE PROCEDURE DEVUELVA_CRUCES (TIPO, RUN_AHORA);
  END
  ELSE IF (RUN_AHORA IS DISTINCT FROM RUN_ANTES OR (ANULADO_ANTES = 'S' AND ANULADO_AHORA <> 'S')) THEN
  BEGIN
    IF (ANULADO_AHORA <> 'S') THEN
      EXECUTE PROCEDURE BLOQUEE_FUENTES (TIPO, RUN_AHORA);
    EXECUTE PROCEDURE DEVUELVA_CRUCES (TIPO, RUN_ANTES);
    EXECUTE PROCEDURE RECRUCE_DOCUMENTO (TIPO, ID_AHORA);
  END
END^

-- BORRE_DESTINO (TIPO, RUN): a deleted invoice, delivery or order gives back its
-- crossings and takes its run's rows with it.
CREATE OR ALTER PROCEDURE BORRE_DESTINO (TIPO INTEGER, RUN INTEGER)
AS
BEGIN
  IF (RUN IS NULL OR RUN = 0) THEN
    EXIT;
  EXECUTE PROCEDURE DEVUELVA_CRUCES (TIPO, RUN);
  DELETE FROM CONSOLIDADO_FALTANTES WHERE COFA_ID = :RUN;
  DELETE FROM CONSOLIDE_FALTANTES WHERE CEFA_ID = :RUN;
END^

-- ==================================================================== consolidation
-- CONSOLIDE_PENDIENTES (IDCONS): writes the pending lines of run IDCONS. The run's
-- earlier rows are deleted; then, source by source in CEFA_ITEM order, one row per
-- source line with a quantity pending for the run's destination type (CEFA_TIPODES),
-- carrying the run's types and source id, the line's values (PENDIENTES_DOCUMENTO), its
-- item and row key, COFA_CANT the pending quantity, nothing crossed yet (COFA_CANTCR 0,
-- COFA_OK "N", COFA_IDDES 0). A missing run writes nothing.
-- Consolidating again a run that a saved document has crossed gives its crossings back
-- first and crosses that document again on the new rows, so no source column keeps a
-- quantity that no row accounts for.
CREATE OR ALTER PROCEDURE CONSOLIDE_PENDIENTES (IDCONS INTEGER)
AS
  DECLARE VARIABLE TIPOORI INTEGER;
  DECLARE VARIABLE TIPODES INTEGER;
  DECLARE VARIABLE IDORI INTEGER;
  DECLARE VARIABLE CRUZADO_TIPO INTEGER;
  DECLARE VARIABLE CRUZADO_ID INTEGER;
  DECLARE VARIABLE ARTI_COD VARCHAR(15);
  DECLARE VARIABLE CODBAR VARCHAR(15);
  DECLARE VARIABLE BODEGA VARCHAR(2);
  DECLARE VARIABLE CANT NUMERIC(15,4);
  DECLARE VARIABLE UNIDAD VARCHAR(8);
  DECLARE VARIABLE FACTOR NUMERIC(15,8);
  DECLARE VARIABLE PRUNIT NUMERIC(15,2);
  DECLARE VARIABLE DTOITE NUMERIC(15,4);
  DECLARE VARIABLE DESCITE VARCHAR(60);
  DECLARE VARIABLE LOTE VARCHAR(15);
  DECLARE VARIABLE VENCE DATE;
  DECLARE VARIABLE PEDIID INTEGER;
  DECLARE VARIABLE OBS BLOB SUB_TYPE TEXT;
  DECLARE VARIABLE REF VARCHAR(60);
  DECLARE VARIABLE ITEM INTEGER;
  DECLARE VARIABLE IDLIN INTEGER;
BEGIN
  IF (IDCONS IS NULL) THEN
    EXIT;
  CRUZADO_TIPO = NULL;
  SELECT FIRST 1 COFA_TIPODES, COFA_IDDES FROM CONSOLIDADO_FALTANTES
   WHERE COFA_ID = :IDCONS AND COFA_CANTCR <> 0
    INTO :CRUZADO_TIPO, :CRUZADO_ID;
  IF (CRUZADO_TIPO IS NOT NULL) THEN
    EXECUTE PROCEDURE DEVUELVA_CRUCES (CRUZADO_TIPO, IDCONS);

  DELETE FROM CONSOLIDADO_FALTANTES WHERE COFA_ID = :IDCONS;
  FOR SELECT CEFA_TIPOORI, CEFA_TIPODES, CEFA_IDORI FROM CONSOLIDE_FALTANTES
       WHERE CEFA_ID = :IDCONS ORDER BY CEFA_ITEM
        INTO :TIPOORI, :TIPODES, :IDORI
  DO
    FOR SELECT ARTI_COD, CODBAR, BODEGA, CANT, UNIDAD, FACTOR, PRUNIT, DTOITE, DESCITE, LOTE, VENCE, PEDIID,
               OBS, REF, ITEM, IDLIN
          FROM PENDIENTES_DOCUMENTO (:TIPOORI, :TIPODES, :IDORI)
          INTO :ARTI_COD, :CODBAR, :BODEGA, :CANT, :UNIDAD, :FACTOR, :PRUNIT, :DTOITE, :DESCITE, :LOTE, :VENCE,
               :PEDIID, :OBS, :REF, :ITEM, :IDLIN
    DO
      INSERT INTO CONSOLIDADO_FALTANTES (COFA_CONS, COFA_ID, ARTI_COD, COFA_CODBAR, COFA_BODEGA, COFA_CANT,
        COFA_UNIDAD, COFA_FACTOR, COFA_PRUNIT, COFA_DTOITE, COFA_DESCITE, COFA_LOTE, LOTE_VENCE, COFA_LISTA,
        CODE_OBSIT, CODE_REF, COFA_PEDIID, COFA_ITEM, COFA_TIPOORI, COFA_IDORI, COFA_TIPODES, COFA_IDDES,
        COFA_CANTCR, COFA_OK, COFA_IDLIN)
      VALUES (GEN_ID(GEN_CONSOLIDADO_FALTANTES, 1), :IDCONS, :ARTI_COD, :CODBAR, :BODEGA, :CANT,
        :UNIDAD, :FACTOR, :PRUNIT, :DTOITE, :DESCITE, :LOTE, :VENCE, 0,
        :OBS, :REF, :PEDIID, :ITEM, :TIPOORI, :IDORI, :TIPODES, 0,
        0, 'N', :IDLIN);

  IF (CRUZADO_TIPO IS NOT NULL) THEN
    EXECUTE PROCEDURE RECRUCE_DOCUMENTO (CRUZADO_TIPO, CRUZADO_ID);
END^

-- ==================================================================== returned quantities
-- SALIDAS_DEVOLUCIONES (FACTURA, LINEA): what the live returns of invoice FACTURA take out
-- of stock, on its line LINEA (NULL: every line), from its parts in DEVUELTO_LINEA. An
-- invoice line whose goods came in with it (it moved stock itself) or before it (the
-- invoice was made from supplier deliveries) gives back units that all leave stock. Of a
-- line that moved none, only what the deliveries made from it received came in
-- (FCDE_REMISIONADO): the returns naming the invoice alone give back first the units never
-- received, as a credit with no stock exit, in the order they were saved, and only what
-- goes past them leaves stock; a return naming such a delivery gives back units that came
-- in. Each part's DELI_SALE is written, and the ledger row of each return line with a part
-- on the line(s) takes the line's base units less its parts that leave none (its own
-- trigger, DEVOLUCIONES_COMPRAS_DET_MOV, writes it the same way when the line is written).
CREATE OR ALTER PROCEDURE SALIDAS_DEVOLUCIONES (FACTURA INTEGER, LINEA INTEGER)
AS
  DECLARE VARIABLE DE_REMISIONES SMALLINT;
  DECLARE VARIABLE IDLIN INTEGER;
  DECLARE VARIABLE LIBRE NUMERIC(18,8);
  DECLARE VARIABLE DEVOLUCION INTEGER;
  DECLARE VARIABLE DETALLE INTEGER;
  DECLARE VARIABLE PARTE NUMERIC(18,8);
  DECLARE VARIABLE SOLA SMALLINT;
  DECLARE VARIABLE CREDITO NUMERIC(18,8);
  DECLARE VARIABLE SALE NUMERIC(18,8);
BEGIN
  IF (FACTURA IS NULL OR FACTURA <= 0) THEN
    EXIT;
  DE_REMISIONES = 0;
  IF (EXISTS (SELECT 1 FROM FACTURAS_COMPRA H JOIN CONSOLIDE_FALTANTES C
                ON C.CEFA_ID = H.FACO_CONSOLIDA AND C.CEFA_TIPOORI = 22
               WHERE H.FACO_ID = :FACTURA AND H.FACO_CONSOLIDA <> 0)) THEN
    DE_REMISIONES = 1;
  FOR SELECT L.FCDE_ID,
             IIF(:DE_REMISIONES = 1 OR EXISTS (SELECT 1 FROM MOVIMIENTO_ARTICULO M WHERE M.MVAR_TIPODOC = 21
                                                  AND M.MVAR_IDREF = :FACTURA AND M.MVAR_ITEM = L.FCDE_ID),
                 0, CANT_BASE(L.FCDE_CANT, L.FCDE_FACTOR) - COALESCE(L.FCDE_REMISIONADO, 0))
        FROM FACTURAS_COMPRAS_DETALLE L
       WHERE L.FACO_ID = :FACTURA AND (:LINEA IS NULL OR L.FCDE_ID = :LINEA)
        INTO :IDLIN, :LIBRE
  DO
    FOR SELECT X.DVCD_ID, X.DELI_CANT, IIF(D.DVCO_REMID > 0, 0, 1)
          FROM DEVUELTO_LINEA X JOIN DEVOLUCIONES_COMPRAS D ON D.DVCO_ID = X.DVCO_ID
         WHERE X.DELI_TIPO = 21 AND X.DELI_FUENTE = :FACTURA AND X.DELI_LINEA = :IDLIN
         ORDER BY X.DVCO_ID, X.DVCD_ID
          INTO :DETALLE, :PARTE, :SOLA
    DO
    BEGIN
      CREDITO = 0;
      IF (SOLA = 1 AND LIBRE > 0) THEN
        CREDITO = IIF(PARTE < LIBRE, PARTE, LIBRE);
      LIBRE = LIBRE - CREDITO;
      UPDATE DEVUELTO_LINEA SET DELI_SALE = :PARTE - :CREDITO
       WHERE DELI_TIPO = 21 AND DELI_FUENTE = :FACTURA AND DELI_LINEA = :IDLIN AND DVCD_ID = :DETALLE
         AND DELI_SALE IS DISTINCT FROM :PARTE - :CREDITO;
    END
  FOR SELECT L.DVCO_ID, L.DVCD_ID,
             CANT_BASE(L.DVCD_CANT, L.DVCD_FACTOR)
             - (SELECT COALESCE(SUM(Y.DELI_CANT - Y.DELI_SALE), 0) FROM DEVUELTO_LINEA Y
                 WHERE Y.DVCD_ID = L.DVCD_ID AND Y.DELI_TIPO = 21)
        FROM DEVOLUCIONES_COMPRAS_DET L
       WHERE L.DVCD_ID IN (SELECT X.DVCD_ID FROM DEVUELTO_LINEA X
                            WHERE X.DELI_TIPO = 21 AND X.DELI_FUENTE = :FACTURA
                              AND (:LINEA IS NULL OR X.DELI_LINEA = :LINEA))
        INTO :DEVOLUCION, :DETALLE, :SALE
  DO
    UPDATE MOVIMIENTO_ARTICULO SET MVAR_CANT = -:SALE
     WHERE MVAR_TIPODOC = 24 AND MVAR_IDREF = :DEVOLUCION AND MVAR_ITEM = :DETALLE AND MVAR_CANT <> -:SALE;
END^

-- REPARTA_DEVOLUCION (TIPO, ID, ARTICULO, BODEGA, COSTO, CANT, LINEA, DEVOLUCION, DETALLE,
-- TOMA): spreads CANT base units of line DETALLE of return DEVOLUCION over the lines of
-- article ARTICULO of invoice (TIPO 21) or delivery (22) ID: the line the return line came
-- from (row key LINEA) while it has the return line's unit cost COSTO, then the lines of
-- that cost (the goods given back are those bought at that cost, also when a cost was
-- typed over a line taken from the source), then the line it came from, then lines of
-- warehouse BODEGA, then in item order; each line takes at most what it has left (quantity
-- x factor less what the parts spread so far and, of a delivery line, invoices took of
-- it). Each part is written to DEVUELTO_LINEA (all of it leaving stock until
-- SALIDAS_DEVOLUCIONES says otherwise) and, with TOMA 1, added to the source line's
-- returned units (a return naming a delivery made from the invoice ID leaves FCDE_DEVUELTO
-- alone). The rest is not tracked (REVISE_DEVOLUCION keeps a return's save within what
-- the source holds). Run by RECALCULE_DEVUELTO once it has cleared the source's parts.
CREATE OR ALTER PROCEDURE REPARTA_DEVOLUCION (
  TIPO        INTEGER,
  ID          INTEGER,
  ARTICULO    VARCHAR(15),
  BODEGA      VARCHAR(2),
  COSTO       NUMERIC(18,4),
  CANT        NUMERIC(18,8),
  LINEA       INTEGER,
  DEVOLUCION  INTEGER,
  DETALLE     INTEGER,
  TOMA        SMALLINT)
AS
  DECLARE VARIABLE RESTO NUMERIC(18,8);
  DECLARE VARIABLE HUECO NUMERIC(18,8);
  DECLARE VARIABLE PARTE NUMERIC(18,8);
  DECLARE VARIABLE IDLIN INTEGER;
BEGIN
  RESTO = CANT;
  IF (RESTO IS NULL OR RESTO <= 0) THEN
    EXIT;
  FOR SELECT IDLIN, HUECO - COALESCE((SELECT SUM(X.DELI_CANT) FROM DEVUELTO_LINEA X
                                       WHERE X.DELI_TIPO = :TIPO AND X.DELI_FUENTE = :ID AND X.DELI_LINEA = Q.IDLIN), 0)
        FROM (
        SELECT FCDE_ID IDLIN, CANT_BASE(FCDE_CANT, FCDE_FACTOR) HUECO,
               IIF(FCDE_ID = :LINEA AND FCDE_PRUNIT = :COSTO, 0, 1) O1, IIF(FCDE_PRUNIT = :COSTO, 0, 1) O2,
               IIF(FCDE_ID = :LINEA, 0, 1) O3, IIF(BODE_COD = :BODEGA, 0, 1) O4, FCDE_ITEM O5
          FROM FACTURAS_COMPRAS_DETALLE
         WHERE :TIPO = 21 AND FACO_ID = :ID AND ARTI_COD = :ARTICULO
        UNION ALL
        SELECT RPVD_ID, CANT_BASE(RPVD_CANT, RPVD_FACTOR) - COALESCE(RPVD_FACTURADO, 0),
               IIF(RPVD_ID = :LINEA AND RPVD_PRUNIT = :COSTO, 0, 1), IIF(RPVD_PRUNIT = :COSTO, 0, 1),
               IIF(RPVD_ID = :LINEA, 0, 1), IIF(BODE_COD = :BODEGA, 0, 1), RPVD_ITEM
          FROM REMISION_PROVEEDOR_DET
         WHERE :TIPO = 22 AND REPR_ID = :ID AND ARTI_COD = :ARTICULO) Q
       ORDER BY O1, O2, O3, O4, O5, IDLIN
        INTO :IDLIN, :HUECO
  DO
  BEGIN
    IF (RESTO <= 0) THEN
      LEAVE;
    IF (HUECO > 0) THEN
    BEGIN
      PARTE = IIF(RESTO < HUECO, RESTO, HUECO);
      IF (TOMA = 1) THEN
        EXECUTE PROCEDURE SUME_CANTIDAD (TIPO, 24, IDLIN, PARTE);
      INSERT INTO DEVUELTO_LINEA (DELI_TIPO, DELI_FUENTE, DELI_LINEA, DVCO_ID, DVCD_ID, DELI_CANT, DELI_SALE)
      VALUES (:TIPO, :ID, :IDLIN, :DEVOLUCION, :DETALLE, :PARTE, :PARTE);
      RESTO = RESTO - PARTE;
    END
  END
END^

-- RECALCULE_DEVUELTO (TIPO, ID): the returned quantities of invoice (TIPO 21) or delivery
-- (22) ID computed again from its live returns (saved, not annulled, with DVCO_FACTID or
-- DVCO_REMID = ID): each return line, returns in the order they were saved and lines in
-- the order they were written (the lines that name the line they give back, DVCD_LINORI,
-- before the others), is spread by REPARTA_DEVOLUCION over the lines of its article,
-- its own line first, then its own warehouse (a return's lines keep the warehouse of the
-- line they give back); DEVUELTO_LINEA is written again with the spread. A line of a
-- return naming a delivery made from the invoice comes from the invoice line its delivery
-- line was taken from. For an invoice the stock exits are worked out again
-- (SALIDAS_DEVOLUCIONES) and FACO_DEVUELTO becomes the live returns' value (sum of
-- DVCO_TOTAL).
-- The document's header is locked first (BLOQUEE_DOCUMENTO): two returns saved against
-- one invoice at once are computed one after the other, the second with the first's
-- result. A missing document changes nothing.
CREATE OR ALTER PROCEDURE RECALCULE_DEVUELTO (TIPO INTEGER, ID INTEGER)
AS
  DECLARE VARIABLE EXISTE SMALLINT;
  DECLARE VARIABLE IDLIN INTEGER;
  DECLARE VARIABLE TOMADO NUMERIC(18,8);
  DECLARE VARIABLE ARTICULO VARCHAR(15);
  DECLARE VARIABLE BODEGA VARCHAR(2);
  DECLARE VARIABLE COSTO NUMERIC(18,4);
  DECLARE VARIABLE CANT NUMERIC(18,8);
  DECLARE VARIABLE LINEA INTEGER;
  DECLARE VARIABLE DEVOLUCION INTEGER;
  DECLARE VARIABLE DETALLE INTEGER;
  DECLARE VARIABLE TOMA SMALLINT;
  DECLARE VARIABLE VALOR NUMERIC(18,2);
  DECLARE VARIABLE NADA INTEGER;
BEGIN
  IF (ID IS NULL OR ID <= 0 OR TIPO NOT IN (21, 22)) THEN
    EXIT;
  EXECUTE PROCEDURE BLOQUEE_DOCUMENTO (TIPO, ID) RETURNING_VALUES :EXISTE;
  IF (EXISTE = 0) THEN
    EXIT;

  DELETE FROM DEVUELTO_LINEA WHERE DELI_TIPO = :TIPO AND DELI_FUENTE = :ID;
  IF (TIPO = 21) THEN
    FOR SELECT FCDE_ID, FCDE_DEVUELTO FROM FACTURAS_COMPRAS_DETALLE
         WHERE FACO_ID = :ID AND FCDE_DEVUELTO <> 0 INTO :IDLIN, :TOMADO
    DO EXECUTE PROCEDURE SUME_CANTIDAD (21, 24, IDLIN, -TOMADO);
  ELSE
    FOR SELECT RPVD_ID, RPVD_DEVUELTO FROM REMISION_PROVEEDOR_DET
         WHERE REPR_ID = :ID AND RPVD_DEVUELTO <> 0 INTO :IDLIN, :TOMADO
    DO EXECUTE PROCEDURE SUME_CANTIDAD (22, 24, IDLIN, -TOMADO);
  FOR SELECT ARTICULO, BODEGA, COSTO, CANT, LINEA, DVCO_ID, DVCD_ID, TOMA FROM (
        SELECT L.ARTI_COD ARTICULO, L.BODE_COD BODEGA, L.DVCD_PRUNIT COSTO,
               CANT_BASE(L.DVCD_CANT, L.DVCD_FACTOR) CANT,
               IIF(:TIPO = 21 AND D.DVCO_REMID > 0,
                   (SELECT IIF(R.RPVD_TIPOORI = 21, R.RPVD_LINORI, NULL) FROM REMISION_PROVEEDOR_DET R
                     WHERE R.RPVD_ID = L.DVCD_LINORI),
                   L.DVCD_LINORI) LINEA,
               D.DVCO_ID, L.DVCD_ID, IIF(:TIPO = 21 AND D.DVCO_REMID > 0, 0, 1) TOMA
          FROM DEVOLUCIONES_COMPRAS D
          JOIN DEVOLUCIONES_COMPRAS_DET L ON L.DVCO_ID = D.DVCO_ID
         WHERE (:TIPO = 21 AND D.DVCO_FACTID = :ID OR :TIPO = 22 AND D.DVCO_REMID = :ID)
           AND D.DVCO_ID > 0 AND COALESCE(D.DVCO_ANULADO, 'N') <> 'S')
       ORDER BY IIF(LINEA IS NULL, 1, 0), DVCO_ID, DVCD_ID
        INTO :ARTICULO, :BODEGA, :COSTO, :CANT, :LINEA, :DEVOLUCION, :DETALLE, :TOMA
  DO EXECUTE PROCEDURE REPARTA_DEVOLUCION (TIPO, ID, ARTICULO, BODEGA, COSTO, CANT, LINEA, DEVOLUCION, DETALLE, TOMA);

  IF (TIPO = 21) THEN
  BEGIN
    EXECUTE PROCEDURE SALIDAS_DEVOLUCIONES (ID, NULL);
    SELECT COALESCE(SUM(DVCO_TOTAL), 0) FROM DEVOLUCIONES_COMPRAS
     WHERE DVCO_FACTID = :ID AND DVCO_ID > 0 AND COALESCE(DVCO_ANULADO, 'N') <> 'S'
      INTO :VALOR;
    -- The invoice's own audit trigger leaves this update out (AUDITE_COMPRA).
    NADA = RDB$SET_CONTEXT('USER_TRANSACTION', 'ACTUALIZACION_INTERNA', 'S');
    BEGIN
      UPDATE FACTURAS_COMPRA SET FACO_DEVUELTO = :VALOR
       WHERE FACO_ID = :ID AND FACO_DEVUELTO IS DISTINCT FROM :VALOR;
      WHEN ANY DO
      BEGIN
        NADA = RDB$SET_CONTEXT('USER_TRANSACTION', 'ACTUALIZACION_INTERNA', NULL);
        EXCEPTION;
      END
    END
    NADA = RDB$SET_CONTEXT('USER_TRANSACTION', 'ACTUALIZACION_INTERNA', NULL);
  END
END^

-- REVISE_DEVOLUCION (ID): the check a return against an invoice or a delivery makes while
-- a line is typed, made again at its save, by article, against each source it names
-- (DVCO_FACTID and DVCO_REMID: a return of a delivery made from an invoice names both):
-- live return ID, all its lines of an article added up, returns no more base units of it
-- than the source's lines of that article hold between them (less, of a delivery, what
-- invoices took: those units are returned through their invoice; an invoice's units go
-- back through it whether or not a delivery made from it received them); otherwise
-- EX_COMPRAS_DEVUELTO_SUPERIOR ("La cantidad devuelta no puede ser superior a la
-- facturada."). What fits the source alone but not beside the other live returns naming
-- it gives EX_COMPRAS_PENDIENTE_TOMADO ("La factura 0000000001 ya fue devuelta por otro
-- usuario.", "La remisión ..." alike). An article the source does not hold (a return that
-- may give back goods not invoiced) is not checked. Which source line each unit goes back
-- to, and at what cost, is REPARTA_DEVOLUCION's (the window gives each source line its own
-- return line). Then the live returns naming the return's first source (the invoice when
-- it names one) together, this one included, are worth no more than that source's total
-- (EX_COMPRAS_VALOR_DEVUELTO), less a cent for each of their lines and each return: each
-- line rounds its discount and VAT on its own units, and each return its footer, so the
-- returns that give back every unit of a source may come to a few cents more than it. The sources' headers are locked first (BLOQUEE_DOCUMENTO):
-- two returns saved against one document at once are checked one after the other, the
-- second with the first's lines.
CREATE OR ALTER PROCEDURE REVISE_DEVOLUCION (ID INTEGER)
AS
  DECLARE VARIABLE FACTID INTEGER;
  DECLARE VARIABLE REMID INTEGER;
  DECLARE VARIABLE TIPO INTEGER;
  DECLARE VARIABLE FUENTE INTEGER;
  DECLARE VARIABLE PRIMERA SMALLINT;
  DECLARE VARIABLE EXISTE SMALLINT;
  DECLARE VARIABLE PREFIJO VARCHAR(4);
  DECLARE VARIABLE NUMERO VARCHAR(6);
  DECLARE VARIABLE ARTICULO VARCHAR(15);
  DECLARE VARIABLE CANT NUMERIC(18,8);
  DECLARE VARIABLE LINEAS INTEGER;
  DECLARE VARIABLE TIENE NUMERIC(18,8);
  DECLARE VARIABLE OTRAS NUMERIC(18,8);
  DECLARE VARIABLE TOTAL NUMERIC(18,2);
  DECLARE VARIABLE DEVUELTO NUMERIC(18,2);
  DECLARE VARIABLE REDONDEOS INTEGER;
BEGIN
  FACTID = NULL;
  REMID = NULL;
  SELECT DVCO_FACTID, DVCO_REMID FROM DEVOLUCIONES_COMPRAS
   WHERE DVCO_ID = :ID AND DVCO_ID > 0 AND COALESCE(DVCO_ANULADO, 'N') <> 'S'
    INTO :FACTID, :REMID;
  PRIMERA = 1;
  FOR SELECT T, F FROM (SELECT 21 T, CAST(:FACTID AS INTEGER) F FROM RDB$DATABASE
                        UNION ALL SELECT 22, CAST(:REMID AS INTEGER) FROM RDB$DATABASE)
       WHERE F > 0 ORDER BY T
        INTO :TIPO, :FUENTE
  DO
  BEGIN
    EXECUTE PROCEDURE BLOQUEE_DOCUMENTO (TIPO, FUENTE) RETURNING_VALUES :EXISTE;
    IF (EXISTE = 1) THEN
    BEGIN
      SELECT FIRST 1 PREFIJO, NUMERO FROM DOCUMENTO_COMPRA (:TIPO, :FUENTE) INTO :PREFIJO, :NUMERO;
      -- Each article of the return, its lines added up, against the source's lines of
      -- that article.
      FOR SELECT ARTI_COD, SUM(CANT_BASE(DVCD_CANT, DVCD_FACTOR)) FROM DEVOLUCIONES_COMPRAS_DET
           WHERE DVCO_ID = :ID GROUP BY ARTI_COD
          INTO :ARTICULO, :CANT
      DO
      BEGIN
        IF (TIPO = 21) THEN
          SELECT COUNT(*), COALESCE(SUM(CANT_BASE(FCDE_CANT, FCDE_FACTOR)), 0)
            FROM FACTURAS_COMPRAS_DETALLE WHERE FACO_ID = :FUENTE AND ARTI_COD = :ARTICULO
            INTO :LINEAS, :TIENE;
        ELSE
          SELECT COUNT(*), COALESCE(SUM(CANT_BASE(RPVD_CANT, RPVD_FACTOR) - COALESCE(RPVD_FACTURADO, 0)), 0)
            FROM REMISION_PROVEEDOR_DET WHERE REPR_ID = :FUENTE AND ARTI_COD = :ARTICULO
            INTO :LINEAS, :TIENE;
        IF (LINEAS > 0) THEN
        BEGIN
          IF (CANT > TIENE) THEN
            EXCEPTION EX_COMPRAS_DEVUELTO_SUPERIOR;
          SELECT COALESCE(SUM(CANT_BASE(O.DVCD_CANT, O.DVCD_FACTOR)), 0)
            FROM DEVOLUCIONES_COMPRAS D
            JOIN DEVOLUCIONES_COMPRAS_DET O ON O.DVCO_ID = D.DVCO_ID
           WHERE (:TIPO = 21 AND D.DVCO_FACTID = :FUENTE OR :TIPO = 22 AND D.DVCO_REMID = :FUENTE)
             AND D.DVCO_ID > 0 AND D.DVCO_ID <> :ID
             AND COALESCE(D.DVCO_ANULADO, 'N') <> 'S' AND O.ARTI_COD = :ARTICULO
            INTO :OTRAS;
          IF (CANT > TIENE - OTRAS) THEN
            EXCEPTION EX_COMPRAS_PENDIENTE_TOMADO USING (NOMBRE_DOCUMENTO(TIPO),
              COALESCE(PREFIJO, '') || COALESCE(NUMERO, ''), 'devuelta');
        END
      END

      IF (PRIMERA = 1) THEN
      BEGIN
        IF (TIPO = 21) THEN
          SELECT COALESCE(FACO_TOTAL, 0) FROM FACTURAS_COMPRA WHERE FACO_ID = :FUENTE INTO :TOTAL;
        ELSE
          SELECT COALESCE(REPR_TOTAL, 0) FROM REMISION_PROVEEDOR WHERE REPR_ID = :FUENTE INTO :TOTAL;
        SELECT COALESCE(SUM(D.DVCO_TOTAL), 0),
               COUNT(*) + COALESCE(SUM((SELECT COUNT(*) FROM DEVOLUCIONES_COMPRAS_DET L WHERE L.DVCO_ID = D.DVCO_ID)), 0)
          FROM DEVOLUCIONES_COMPRAS D
         WHERE (:TIPO = 21 AND D.DVCO_FACTID = :FUENTE OR :TIPO = 22 AND D.DVCO_REMID = :FUENTE)
           AND D.DVCO_ID > 0 AND COALESCE(D.DVCO_ANULADO, 'N') <> 'S'
          INTO :DEVUELTO, :REDONDEOS;
        IF (DEVUELTO > TOTAL + REDONDEOS * 0.01) THEN
          EXCEPTION EX_COMPRAS_VALOR_DEVUELTO USING (TRIM(IIF(TIPO = 21, 'la factura', 'la remisión')),
            COALESCE(PREFIJO, '') || COALESCE(NUMERO, ''));
      END
    END
    PRIMERA = 0;
  END
END^

SET TERM ; ^
