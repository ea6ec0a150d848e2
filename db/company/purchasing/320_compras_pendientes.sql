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
-- (FCDE_DEVUELTO, RPVD_DEVUELTO). So what a delivery received of an order is not
-- pending for an invoice through that order (it is invoiced through the delivery, which
-- moved the goods), an order invoiced is not pending for a delivery, returned units are
-- neither invoiced nor returned again, and invoiced ones are returned through their
-- invoice. An invoice made from deliveries (its run takes a delivery) has nothing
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
-- those returns whenever one of them, or one of its lines, changes.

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
               FCDE_ITEM, FCDE_ID, COALESCE(FCDE_REMISIONADO, 0) + COALESCE(FCDE_DEVUELTO, 0)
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
               RPVD_ITEM, RPVD_ID, COALESCE(RPVD_FACTURADO, 0) + COALESCE(RPVD_DEVUELTO, 0)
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
-- REPARTA_DEVOLUCION (TIPO, ID, ARTICULO, BODEGA, COSTO, CANT, LINEA): spreads CANT base
-- units of a return line over the lines of article ARTICULO of invoice (TIPO 21) or
-- delivery (22) ID: the line the return line came from (row key LINEA) while it has the
-- return line's unit cost COSTO, then the lines of that cost (the goods given back are
-- those bought at that cost, also when a cost was typed over a line taken from the
-- source), then the line it came from, then lines of warehouse BODEGA, then in item
-- order; each line takes at most what it has left
-- (quantity x factor less what returns and the other document type took of it). The rest
-- is not tracked (REVISE_DEVOLUCION keeps a return's save within what the source holds).
CREATE OR ALTER PROCEDURE REPARTA_DEVOLUCION (
  TIPO      INTEGER,
  ID        INTEGER,
  ARTICULO  VARCHAR(15),
  BODEGA    VARCHAR(2),
  COSTO     NUMERIC(18,4),
  CANT      NUMERIC(18,8),
  LINEA     INTEGER)
AS
  DECLARE VARIABLE RESTO NUMERIC(18,8);
  DECLARE VARIABLE HUECO NUMERIC(18,8);
  DECLARE VARIABLE PARTE NUMERIC(18,8);
  DECLARE VARIABLE IDLIN INTEGER;
BEGIN
  RESTO = CANT;
  IF (RESTO IS NULL OR RESTO <= 0) THEN
    EXIT;
  IF (TIPO = 21) THEN
    FOR SELECT FCDE_ID, CANT_BASE(FCDE_CANT, FCDE_FACTOR) - COALESCE(FCDE_DEVUELTO, 0) - COALESCE(FCDE_REMISIONADO, 0)
          FROM FACTURAS_COMPRAS_DETALLE
         WHERE FACO_ID = :ID AND ARTI_COD = :ARTICULO
         ORDER BY IIF(FCDE_ID = :LINEA AND FCDE_PRUNIT = :COSTO, 0, 1), IIF(FCDE_PRUNIT = :COSTO, 0, 1),
                  IIF(FCDE_ID = :LINEA, 0, 1), IIF(BODE_COD = :BODEGA, 0, 1),
                  FCDE_ITEM, FCDE_ID
          INTO :IDLIN, :HUECO
    DO
    BEGIN
      IF (RESTO <= 0) THEN
        LEAVE;
      IF (HUECO > 0) THEN
      BEGIN
        PARTE = IIF(RESTO < HUECO, RESTO, HUECO);
        EXECUTE PROCEDURE SUME_CANTIDAD (21, 24, IDLIN, PARTE);
        RESTO = RESTO - PARTE;
      END
    END
  ELSE IF (TIPO = 22) THEN
    FOR SELECT RPVD_ID, CANT_BASE(RPVD_CANT, RPVD_FACTOR) - COALESCE(RPVD_DEVUELTO, 0) - COALESCE(RPVD_FACTURADO, 0)
          FROM REMISION_PROVEEDOR_DET
         WHERE REPR_ID = :ID AND ARTI_COD = :ARTICULO
         ORDER BY IIF(RPVD_ID = :LINEA AND RPVD_PRUNIT = :COSTO, 0, 1), IIF(RPVD_PRUNIT = :COSTO, 0, 1),
                  IIF(RPVD_ID = :LINEA, 0, 1), IIF(BODE_COD = :BODEGA, 0, 1),
                  RPVD_ITEM, RPVD_ID
          INTO :IDLIN, :HUECO
    DO
    BEGIN
      IF (RESTO <= 0) THEN
        LEAVE;
      IF (HUECO > 0) THEN
      BEGIN
        PARTE = IIF(RESTO < HUECO, RESTO, HUECO);
        EXECUTE PROCEDURE SUME_CANTIDAD (22, 24, IDLIN, PARTE);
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
-- line they give back). For an invoice FACO_DEVUELTO becomes the live returns' value (sum of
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
  DECLARE VARIABLE VALOR NUMERIC(18,2);
  DECLARE VARIABLE NADA INTEGER;
BEGIN
  IF (ID IS NULL OR ID <= 0 OR TIPO NOT IN (21, 22)) THEN
    EXIT;
  EXECUTE PROCEDURE BLOQUEE_DOCUMENTO (TIPO, ID) RETURNING_VALUES :EXISTE;
  IF (EXISTE = 0) THEN
    EXIT;

  IF (TIPO = 21) THEN
  BEGIN
    FOR SELECT FCDE_ID, FCDE_DEVUELTO FROM FACTURAS_COMPRAS_DETALLE
         WHERE FACO_ID = :ID AND FCDE_DEVUELTO <> 0 INTO :IDLIN, :TOMADO
    DO EXECUTE PROCEDURE SUME_CANTIDAD (21, 24, IDLIN, -TOMADO);
    FOR SELECT L.ARTI_COD, L.BODE_COD, L.DVCD_PRUNIT, CANT_BASE(L.DVCD_CANT, L.DVCD_FACTOR), L.DVCD_LINORI
          FROM DEVOLUCIONES_COMPRAS D
          JOIN DEVOLUCIONES_COMPRAS_DET L ON L.DVCO_ID = D.DVCO_ID
         WHERE D.DVCO_FACTID = :ID AND D.DVCO_ID > 0 AND COALESCE(D.DVCO_ANULADO, 'N') <> 'S'
         ORDER BY IIF(L.DVCD_LINORI IS NULL, 1, 0), D.DVCO_ID, L.DVCD_ID
          INTO :ARTICULO, :BODEGA, :COSTO, :CANT, :LINEA
    DO EXECUTE PROCEDURE REPARTA_DEVOLUCION (21, ID, ARTICULO, BODEGA, COSTO, CANT, LINEA);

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
  ELSE
  BEGIN
    FOR SELECT RPVD_ID, RPVD_DEVUELTO FROM REMISION_PROVEEDOR_DET
         WHERE REPR_ID = :ID AND RPVD_DEVUELTO <> 0 INTO :IDLIN, :TOMADO
    DO EXECUTE PROCEDURE SUME_CANTIDAD (22, 24, IDLIN, -TOMADO);
    FOR SELECT L.ARTI_COD, L.BODE_COD, L.DVCD_PRUNIT, CANT_BASE(L.DVCD_CANT, L.DVCD_FACTOR), L.DVCD_LINORI
          FROM DEVOLUCIONES_COMPRAS D
          JOIN DEVOLUCIONES_COMPRAS_DET L ON L.DVCO_ID = D.DVCO_ID
         WHERE D.DVCO_REMID = :ID AND D.DVCO_ID > 0 AND COALESCE(D.DVCO_ANULADO, 'N') <> 'S'
         ORDER BY IIF(L.DVCD_LINORI IS NULL, 1, 0), D.DVCO_ID, L.DVCD_ID
          INTO :ARTICULO, :BODEGA, :COSTO, :CANT, :LINEA
    DO EXECUTE PROCEDURE REPARTA_DEVOLUCION (22, ID, ARTICULO, BODEGA, COSTO, CANT, LINEA);
  END
END^

-- REVISE_DEVOLUCION (ID): the check a return against an invoice or a delivery makes while
-- a line is typed, made again at its save, by article: live return ID (DVCO_FACTID or
-- DVCO_REMID not 0), all its lines of an article added up, returns no more base units of
-- it than the source's lines of that article hold, less what other document types took of
-- them (a delivery's invoiced units are returned through their invoice; an invoice's
-- delivered ones through their delivery); otherwise EX_COMPRAS_DEVUELTO_SUPERIOR ("La
-- cantidad devuelta no puede ser superior a la facturada."). What fits the source alone
-- but not beside the other live returns against it gives EX_COMPRAS_PENDIENTE_TOMADO ("La
-- factura 0000000001 ya fue devuelta por otro usuario.", "La remisión ..." alike). An
-- article the source does not hold (a return that may give back goods not invoiced) is
-- not checked. A line taken from one of the source's lines (DVCD_LINORI) gives back, with
-- the other live returns' lines taken from it, no more than that line holds, with the same
-- two refusals. Then the live returns against the source together, this one included, are
-- worth no more than the source's total (EX_COMPRAS_VALOR_DEVUELTO). The source's header
-- is locked first (BLOQUEE_DOCUMENTO): two returns saved against one document at once are
-- checked one after the other, the second with the first's lines.
CREATE OR ALTER PROCEDURE REVISE_DEVOLUCION (ID INTEGER)
AS
  DECLARE VARIABLE FACTID INTEGER;
  DECLARE VARIABLE REMID INTEGER;
  DECLARE VARIABLE TIPO INTEGER;
  DECLARE VARIABLE FUENTE INTEGER;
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
  DECLARE VARIABLE LINEA INTEGER;
BEGIN
  FACTID = NULL;
  REMID = NULL;
  SELECT DVCO_FACTID, DVCO_REMID FROM DEVOLUCIONES_COMPRAS
   WHERE DVCO_ID = :ID AND DVCO_ID > 0 AND COALESCE(DVCO_ANULADO, 'N') <> 'S'
    INTO :FACTID, :REMID;
  IF (FACTID > 0) THEN
  BEGIN
    TIPO = 21;
    FUENTE = FACTID;
  END
  ELSE IF (REMID > 0) THEN
  BEGIN
    TIPO = 22;
    FUENTE = REMID;
  END
  ELSE
    EXIT;
  EXECUTE PROCEDURE BLOQUEE_DOCUMENTO (TIPO, FUENTE) RETURNING_VALUES :EXISTE;
  IF (EXISTE = 0) THEN
    EXIT;
  SELECT FIRST 1 PREFIJO, NUMERO FROM DOCUMENTO_COMPRA (:TIPO, :FUENTE) INTO :PREFIJO, :NUMERO;

  -- Each article of the return, its lines added up, against the source's lines of that
  -- article; and each line taken from one of the source's lines (DVCD_LINORI) against that
  -- line alone: its units are valued at that line's cost, so none may come from another.
  -- A row of the first kind names the article and no line; of the second, the line alone.
  FOR SELECT ARTI_COD, CAST(NULL AS INTEGER), SUM(CANT_BASE(DVCD_CANT, DVCD_FACTOR)) FROM DEVOLUCIONES_COMPRAS_DET
       WHERE DVCO_ID = :ID GROUP BY ARTI_COD
      UNION ALL
      SELECT CAST(NULL AS VARCHAR(15)), DVCD_LINORI, SUM(CANT_BASE(DVCD_CANT, DVCD_FACTOR)) FROM DEVOLUCIONES_COMPRAS_DET
       WHERE DVCO_ID = :ID AND DVCD_LINORI IS NOT NULL GROUP BY DVCD_LINORI
      INTO :ARTICULO, :LINEA, :CANT
  DO
  BEGIN
    IF (TIPO = 21) THEN
      SELECT COUNT(*), COALESCE(SUM(CANT_BASE(FCDE_CANT, FCDE_FACTOR) - COALESCE(FCDE_REMISIONADO, 0)), 0)
        FROM FACTURAS_COMPRAS_DETALLE WHERE FACO_ID = :FUENTE AND (ARTI_COD = :ARTICULO OR FCDE_ID = :LINEA)
        INTO :LINEAS, :TIENE;
    ELSE
      SELECT COUNT(*), COALESCE(SUM(CANT_BASE(RPVD_CANT, RPVD_FACTOR) - COALESCE(RPVD_FACTURADO, 0)), 0)
        FROM REMISION_PROVEEDOR_DET WHERE REPR_ID = :FUENTE AND (ARTI_COD = :ARTICULO OR RPVD_ID = :LINEA)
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
         AND COALESCE(D.DVCO_ANULADO, 'N') <> 'S' AND (O.ARTI_COD = :ARTICULO OR O.DVCD_LINORI = :LINEA)
        INTO :OTRAS;
      IF (CANT > TIENE - OTRAS) THEN
        EXCEPTION EX_COMPRAS_PENDIENTE_TOMADO USING (TRIM(IIF(TIPO = 21, 'La factura', 'La remisión')),
          COALESCE(PREFIJO, '') || COALESCE(NUMERO, ''), 'devuelta');
    END
  END

  IF (TIPO = 21) THEN
    SELECT COALESCE(FACO_TOTAL, 0) FROM FACTURAS_COMPRA WHERE FACO_ID = :FUENTE INTO :TOTAL;
  ELSE
    SELECT COALESCE(REPR_TOTAL, 0) FROM REMISION_PROVEEDOR WHERE REPR_ID = :FUENTE INTO :TOTAL;
  SELECT COALESCE(SUM(DVCO_TOTAL), 0) FROM DEVOLUCIONES_COMPRAS
   WHERE (:TIPO = 21 AND DVCO_FACTID = :FUENTE OR :TIPO = 22 AND DVCO_REMID = :FUENTE)
     AND DVCO_ID > 0 AND COALESCE(DVCO_ANULADO, 'N') <> 'S'
    INTO :DEVUELTO;
  IF (DEVUELTO > TOTAL) THEN
    EXCEPTION EX_COMPRAS_VALOR_DEVUELTO USING (TRIM(IIF(TIPO = 21, 'la factura', 'la remisión')),
      COALESCE(PREFIJO, '') || COALESCE(NUMERO, ''));
END^

SET TERM ; ^
