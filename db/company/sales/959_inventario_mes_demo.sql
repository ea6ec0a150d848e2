-- Company database, demo: the inventory documents of the current month that take their
-- cost from the average (transfers, the maintenance exit, kits made up and taken apart,
-- today's count) with the inventory order, the reservation and the production plan, and
-- then the postings of every demo document of purchasing, inventory, payables and
-- treasury, and their print formats.
--
-- They stand after both sides' documents that set the average: the purchases and entries
-- of the month (957) and the customer side's invoices and samples (958, some of them
-- dated the first of the month). A document costed at an average its later-written,
-- earlier-dated neighbours would change would leave the inventory accounts off the
-- stock's value; so the month's purchases come first, then the customer side's
-- documents, then these. Dates and series as in 957. Their postings and vouchers follow
-- the customer side's, above 8000 too, on the voucher series "DEMO".

SET TERM ^ ;

EXECUTE BLOCK AS
  DECLARE VARIABLE HOY DATE;
  DECLARE VARIABLE MES DATE;
  DECLARE VARIABLE F DATE;
  DECLARE VARIABLE ID INTEGER;
  DECLARE VARIABLE COSTO NUMERIC(15,2);
  DECLARE VARIABLE COSTO2 NUMERIC(15,2);
  DECLARE VARIABLE SALDO NUMERIC(18,4);
BEGIN
  HOY = CURRENT_DATE;
  MES = DATEADD(1 - EXTRACT(DAY FROM HOY) DAY TO HOY);

  -- 200 screws leave the main warehouse for the north one; delivered.
  F = MAXVALUE(HOY - 9, MES);
  COSTO = (SELECT COSTO FROM COSTO_PROMEDIO_UNIDAD('1001', :F, 'UNIDAD'));
  ID = GEN_ID(GEN_TRASFERENCIAS, 1);
  INSERT INTO TRASFERENCIAS (TRAN_ID, TIDO_COD, PREF_PRE, BODE_COD, TRAN_BODDES, TRAN_NUMERO, TRAN_FECHA, TRAN_CONC,
                             TRAN_REFER, TRAN_IMPTOS, TRAN_CONFIRMA, TRAN_ANULADO, TRAN_TRANSMIT, NUMOK, TRAN_USUARIO)
  VALUES (:ID, 13, 'DEMO', '01', '02', '000001', :F, 'Surtido de tornillería a la sucursal norte', 'OI-0001', 'N',
          'S', 'N', 'N', 'N', 'ADMIN');
  INSERT INTO TRASFERENCIAS_DETALLE (TRAN_ID, TRAS_ITEM, ARTI_COD, TRAS_CODBAR, TRAS_CANT, TRAS_UNIDAD, TRAS_FACTOR,
                                     TRAS_DESC, TRAS_IVAPORC, TRAS_IVAMONTO, TRAS_CONSUMO, TRAS_COSTO, TRAS_TOTAL,
                                     TRAS_CONFIRMA)
  VALUES (:ID, 1, '1001', '1001', 200, 'UNIDAD', 1, 'Tornillo hexagonal acero 1/4 x 2 pulg', 0, 0, 0, :COSTO,
          200 * :COSTO, 'S');

  -- 50 screws and 24 hammers taken out for the maintenance of the shelves, at their
  -- average cost: the hammers left in the main warehouse are then below half their ideal
  -- stock, and the suggested order of the imported articles ("Exterior") asks for more.
  F = MAXVALUE(HOY - 6, MES);
  COSTO = (SELECT COSTO FROM COSTO_PROMEDIO_UNIDAD('1001', :F, 'UNIDAD'));
  ID = GEN_ID(GEN_SALIDAS, 1);
  INSERT INTO SALIDAS (SALI_ID, TIDO_COD, PREF_PRE, BODE_COD, SALI_NUMERO, SALI_FECHA, SALI_CONC, SALI_IMPTOS,
                       SALI_ANULADO, SALI_TRANSMIT, SALI_USUARIO, NUMOK)
  VALUES (:ID, 12, 'DEMO', '01', '000002', :F, 'Consumo en mantenimiento de estanterías', 'N', 'N', 'N', 'ADMIN', 'N');
  INSERT INTO SALIDAS_DETALLE (SADE_ID, SALI_ID, SADE_ITEM, ARTI_COD, BODE_COD, SADE_CANT, SADE_UNIDAD, SADE_FACTOR,
                               SADE_DESC, SADE_CODBAR, SADE_IVAPORC, SADE_IVAMONTO, SADE_COSTO, SADE_TOTAL)
  VALUES (GEN_ID(GEN_SALIDAS_DETALLE, 1), :ID, 1, '1001', '01', 50, 'UNIDAD', 1, 'Tornillo hexagonal acero 1/4 x 2 pulg',
          '1001', 0, 0, :COSTO, 50 * :COSTO);
  COSTO = (SELECT COSTO FROM COSTO_PROMEDIO_UNIDAD('2001', :F, 'UNIDAD'));
  INSERT INTO SALIDAS_DETALLE (SADE_ID, SALI_ID, SADE_ITEM, ARTI_COD, BODE_COD, SADE_CANT, SADE_UNIDAD, SADE_FACTOR,
                               SADE_DESC, SADE_CODBAR, SADE_IVAPORC, SADE_IVAMONTO, SADE_COSTO, SADE_TOTAL)
  VALUES (GEN_ID(GEN_SALIDAS_DETALLE, 1), :ID, 2, '2001', '01', 24, 'UNIDAD', 1, 'Martillo de uña mango fibra 16 oz',
          '2001', 0, 0, :COSTO, 24 * :COSTO);

  -- 20 screw and nut kits made up in the main warehouse, at their components' average
  -- cost; 5 of them taken apart again the next day.
  F = MAXVALUE(HOY - 6, MES);
  COSTO = (SELECT COSTO FROM COSTO_PROMEDIO_UNIDAD('1001', :F, 'UNIDAD'));
  COSTO2 = (SELECT COSTO FROM COSTO_PROMEDIO_UNIDAD('1002', :F, 'UNIDAD'));
  ID = GEN_ID(GEN_ENSAMBLES, 1);
  INSERT INTO ENSAMBLES (ENSA_ID, TIDO_COD, PREF_PRE, ENSA_NUMERO, ENSA_FECHA, ENSA_CONC, BODE_COD, ENSA_CODBAR, ARTI_COD,
                         ENSA_DESC, ENSA_CANT, ENSA_UNIDAD, ENSA_COSTO, ENSA_OPER, ENSA_MAQUINA, ENSA_TURNO, ENSA_ANULADO,
                         ENSA_TRANSMIT, NUMOK, ENSA_USUARIO)
  VALUES (:ID, 15, 'DEMO', '000001', :F, 'Armado de juegos para la venta', '01', '5001', '5001',
          'Juego tornillo y tuerca 1/4 pulg', 20, 'JUEGO', :COSTO + :COSTO2, 1, 2, 1, 'N', 'N', 'N', 'ADMIN');
  INSERT INTO ENSAMBLES_DETALLE (ENSA_ID, ESDE_ITEM, ARTI_COD, ESDE_CODBAR, BODE_COD, ESDE_CANT, ESDE_UNIDAD, ESDE_FACTOR,
                                 ESDE_COSTO, ESDE_TOTAL, ESDE_DESC)
  VALUES (:ID, 1, '1001', '1001', '01', 20, 'UNIDAD', 1, :COSTO, 20 * :COSTO, 'Tornillo hexagonal acero 1/4 x 2 pulg');
  INSERT INTO ENSAMBLES_DETALLE (ENSA_ID, ESDE_ITEM, ARTI_COD, ESDE_CODBAR, BODE_COD, ESDE_CANT, ESDE_UNIDAD, ESDE_FACTOR,
                                 ESDE_COSTO, ESDE_TOTAL, ESDE_DESC)
  VALUES (:ID, 2, '1002', '1002', '01', 20, 'UNIDAD', 1, :COSTO2, 20 * :COSTO2, 'Tuerca hexagonal acero 1/4 pulg');
  F = MAXVALUE(HOY - 5, MES);
  ID = GEN_ID(GEN_DESENSAMBLES, 1);
  INSERT INTO DESENSAMBLES (DESE_ID, TIDO_COD, PREF_PRE, DESE_NUMERO, DESE_FECHA, DESE_CONC, BODE_COD, DESE_CODBAR,
                            ARTI_COD, DESE_DESC, DESE_CANT, DESE_UNIDAD, DESE_ANULADO, DESE_TRANSMIT, NUMOK, DESE_USUARIO)
  VALUES (:ID, 16, 'DEMO', '000001', :F, 'Juegos desarmados para surtir tuercas', '01', '5001', '5001',
          'Juego tornillo y tuerca 1/4 pulg', 5, 'JUEGO', 'N', 'N', 'N', 'ADMIN');
  INSERT INTO DESENSAMBLES_DETALLE (DESE_ID, DEDE_ITEM, ARTI_COD, DEDE_CODBAR, BODE_COD, DEDE_CANT, DEDE_UNIDAD,
                                    DEDE_FACTOR, DEDE_COSTO, DEDE_TOTAL, DEDE_DESC)
  VALUES (:ID, 1, '1001', '1001', '01', 5, 'UNIDAD', 1, :COSTO, 5 * :COSTO, 'Tornillo hexagonal acero 1/4 x 2 pulg');
  INSERT INTO DESENSAMBLES_DETALLE (DESE_ID, DEDE_ITEM, ARTI_COD, DEDE_CODBAR, BODE_COD, DEDE_CANT, DEDE_UNIDAD,
                                    DEDE_FACTOR, DEDE_COSTO, DEDE_TOTAL, DEDE_DESC)
  VALUES (:ID, 2, '1002', '1002', '01', 5, 'UNIDAD', 1, :COSTO2, 5 * :COSTO2, 'Tuerca hexagonal acero 1/4 pulg');

  -- 4 hammers on their way to the north warehouse, not yet delivered.
  F = MAXVALUE(HOY - 2, MES);
  COSTO = (SELECT COSTO FROM COSTO_PROMEDIO_UNIDAD('2001', :F, 'UNIDAD'));
  ID = GEN_ID(GEN_TRASFERENCIAS, 1);
  INSERT INTO TRASFERENCIAS (TRAN_ID, TIDO_COD, PREF_PRE, BODE_COD, TRAN_BODDES, TRAN_NUMERO, TRAN_FECHA, TRAN_CONC,
                             TRAN_IMPTOS, TRAN_CONFIRMA, TRAN_ANULADO, TRAN_TRANSMIT, NUMOK, TRAN_USUARIO)
  VALUES (:ID, 13, 'DEMO', '01', '02', '000002', :F, 'Martillos para la sucursal norte', 'N', 'N', 'N', 'N', 'N',
          'ADMIN');
  INSERT INTO TRASFERENCIAS_DETALLE (TRAN_ID, TRAS_ITEM, ARTI_COD, TRAS_CODBAR, TRAS_CANT, TRAS_UNIDAD, TRAS_FACTOR,
                                     TRAS_DESC, TRAS_IVAPORC, TRAS_IVAMONTO, TRAS_CONSUMO, TRAS_COSTO, TRAS_TOTAL,
                                     TRAS_CONFIRMA)
  VALUES (:ID, 1, '2001', '2001', 4, 'UNIDAD', 1, 'Martillo de uña mango fibra 16 oz', 0, 0, 0, :COSTO, 4 * :COSTO,
          'N');

  -- Two hammers kept for a customer's site until next month.
  INSERT INTO RESERVAS (RESE_ID, PREF_PRE, RESE_NUMERO, RESE_FECHA, RESE_VENCE, RESE_CONC, BODE_COD, TERC_NIT,
                        RESE_NOMTERC, RESE_USUARIO)
  VALUES (GEN_ID(GEN_RESERVAS, 1), 'DEMO', '000001', :F, :F + 30, 'Reserva para obra', '01', '860001234',
          'Ferretería El Tornillo S.A.S.', 'ADMIN');
  INSERT INTO RESERVAS_DETALLE (RESE_ID, RSDE_ITEM, ARTI_COD, RSDE_CODBAR, RSDE_DESC, BODE_COD, RDSE_CANT, RSDE_UNIDAD)
  VALUES (GEN_ID(GEN_RESERVAS, 0), 1, '2001', '2001', 'Martillo de uña mango fibra 16 oz', '01', 2, 'UNIDAD');

  -- The north warehouse asks for 100 more screws, due in three days.
  F = MAXVALUE(HOY - 1, MES);
  INSERT INTO ORDENES_INVENTARIO (ORIN_ID, PREF_PRE, ORIN_NUMERO, ORIN_FECHA, ORIN_CONC, BODE_COD, ORIN_BODDES,
                                  ORIN_FECLLEGA, ORIN_USUARIO)
  VALUES (GEN_ID(GEN_ORDENES_INVENTARIO, 1), 'DEMO', '000001', :F, 'Surtido de bodega 02', '01', '02', :F + 3,
          'ADMIN');
  INSERT INTO ORDENINVENTARIO_DETALLE (ORIN_ID, ORID_ITEM, ARTI_COD, BODE_COD, ORID_CODBAR, ORID_DESC, ORID_CANT,
                                       ORID_UNIDAD, ORID_FACTOR, ORIN_COSTO, ORID_TOTAL)
  VALUES (GEN_ID(GEN_ORDENES_INVENTARIO, 0), 1, '1001', '01', '1001', 'Tornillo hexagonal acero 1/4 x 2 pulg', 100,
          'UNIDAD', 1, 210, 21000);

  -- This week's plan: 50 screw and nut kits.
  INSERT INTO PLAN_PRODUCCION (PLPR_ID, PLPR_PREF, PLPR_NUMERO, PLPR_FECINI, PLPR_FECFIN, PLPR_CONC, PLPR_USUARIO,
                               PLPR_BODORI, PLPR_BODDES)
  VALUES (GEN_ID(GEN_PLAN_PRODUCCION, 1), 'DEMO', '000001', :F, :F + 4, 'Kits de tornillería', 'ADMIN', '01', '02');
  INSERT INTO PLAN_PRODUCCION_DET (PLPR_ID, PLPD_ITEM, ARTI_COD, PLPD_CODBAR, PLPD_DESC, PLPD_CANT, PLPD_UNIDAD,
                                   PLPD_FACTOR, PLPD_MERMA)
  VALUES (GEN_ID(GEN_PLAN_PRODUCCION, 0), 1, '1001', '1001', 'Tornillo hexagonal acero 1/4 x 2 pulg', 50, 'UNIDAD', 1,
          0);
  INSERT INTO PLAN_PRODUCCION_CONS (PLPR_ID, PLPC_ITEM, ARTI_COD, PLPC_CANT, PLPC_UNIDAD)
  VALUES (GEN_ID(GEN_PLAN_PRODUCCION, 0), 1, '1002', 50, 'UNIDAD');

  -- Today's count of nuts in the main warehouse: 10 fewer than the stock; not confirmed.
  SALDO = (SELECT SALDO FROM SALDO_INVENTARIO('1002', '01', :HOY));
  COSTO = (SELECT COSTO FROM COSTO_PROMEDIO_UNIDAD('1002', :HOY, 'UNIDAD'));
  ID = GEN_ID(GEN_AJUSTES, 1);
  INSERT INTO AJUSTES (AJUS_ID, TIDO_COD, PREF_PRE, AJUS_NUMERO, AJUS_FECHA, BODE_COD, AJUS_CONC, AJUS_PASADA,
                       AJUS_NOAJUSTAR, AJUS_USUARIO)
  VALUES (:ID, 14, 'DEMO', '000002', :HOY, '01', 'Conteo de tornillería', 0, 'S', 'ADMIN');
  INSERT INTO AJUSTES_DETALLE (AJUS_ID, AJUS_ITEM, ARTI_COD, AJUS_CODBAR, AJDE_DESC, BODE_COD, AJUS_EXANT, AJUS_EXNUE,
                               AJUS_UNIDAD, AJUS_FACTOR, AJDE_COSTO)
  VALUES (:ID, 1, '1002', '1002', 'Tuerca hexagonal acero 1/4 pulg', '01', :SALDO, :SALDO - 10, 'UNIDAD', 1, :COSTO);

  -- Exits are numbered where they are made, outside this program: their series goes on
  -- after the demo's.
  EXECUTE PROCEDURE AVANCE_CONSECUTIVO (12, 'DEMO', '000002');
END^

SET TERM ; ^
COMMIT;

-- The postings, in date order: every document of series "DEMO" whose kind posts (a
-- confirmed adjustment; advances are posted by the payment voucher that paid them;
-- quotations, orders, reservations, inventory orders and plans post nothing). A document
-- that does not post stops the load.
SET TERM ^ ;

EXECUTE BLOCK AS
  DECLARE VARIABLE TIPO INTEGER;
  DECLARE VARIABLE ID INTEGER;
  DECLARE VARIABLE INTERFAZ INTEGER;
  DECLARE VARIABLE ERROR INTEGER;
  DECLARE VARIABLE ERROR_NIIF INTEGER;
  DECLARE VARIABLE IDC INTEGER;
BEGIN
  FOR SELECT TIPO, ID FROM (
        SELECT 11 TIPO, ENTR_ID ID, ENTR_FECHA FECHA FROM ENTRADAS WHERE PREF_PRE = 'DEMO'
        UNION ALL SELECT 12, SALI_ID, SALI_FECHA FROM SALIDAS WHERE PREF_PRE = 'DEMO'
        UNION ALL SELECT 13, TRAN_ID, TRAN_FECHA FROM TRASFERENCIAS WHERE PREF_PRE = 'DEMO'
        UNION ALL SELECT 14, AJUS_ID, AJUS_FECHA FROM AJUSTES WHERE PREF_PRE = 'DEMO' AND AJUS_NOAJUSTAR = 'N'
        UNION ALL SELECT 15, ENSA_ID, ENSA_FECHA FROM ENSAMBLES WHERE PREF_PRE = 'DEMO'
        UNION ALL SELECT 16, DESE_ID, DESE_FECHA FROM DESENSAMBLES WHERE PREF_PRE = 'DEMO'
        UNION ALL SELECT 22, REPR_ID, REPR_FECHA FROM REMISION_PROVEEDOR WHERE PREF_PRE = 'DEMO'
        UNION ALL SELECT 21, FACO_ID, FACO_FECHA FROM FACTURAS_COMPRA WHERE PREF_PRE = 'DEMO'
        UNION ALL SELECT 24, DVCO_ID, DVCO_FECHA FROM DEVOLUCIONES_COMPRAS WHERE PREF_PRE = 'DEMO'
        UNION ALL SELECT 51, NDPR_ID, NDPR_FECHA FROM NOTAS_DEBITO_PROVEEDOR WHERE PREF_PRE = 'DEMO'
        UNION ALL SELECT 52, NCPR_ID, NCPR_FECHA FROM NOTAS_CREDITO_PROVEEDOR WHERE PREF_PRE = 'DEMO'
        UNION ALL SELECT 53, APPR_ID, APPR_FECHA FROM APLICACION_PROVEDOR WHERE PREF_PRE = 'DEMO'
        UNION ALL SELECT 62, EGRE_ID, EGRE_FECHA FROM EGRESOS WHERE PREF_PRE = 'DEMO') D
       ORDER BY FECHA, TIPO, ID
      INTO :TIPO, :ID
  DO
  BEGIN
    INTERFAZ = (SELECT INTERFAZ FROM INTERFAZ_DOCUMENTO (:TIPO, 'DEMO', NULL, NULL));
    EXECUTE PROCEDURE POSTE_DOCUMENTO (:TIPO, :ID, :INTERFAZ) RETURNING_VALUES :ERROR, :ERROR_NIIF, :IDC;
    IF (ERROR <> 0 OR ERROR_NIIF <> 0 OR IDC = 0) THEN
      EXCEPTION EX_CARTERA_DOCUMENTO 'El documento de demostración ' || TIPO || '-' || ID || ' no se contabilizó.';
  END
END^

-- The print formats of series "DEMO": those of the default series.
EXECUTE BLOCK AS
  DECLARE VARIABLE TIPO INTEGER;
BEGIN
  FOR SELECT P.TIDO_COD FROM PREFIJOS P
       WHERE P.PREF_PRE = 'DEMO'
         AND EXISTS (SELECT 1 FROM FORMATOS F WHERE F.TIDO_COD = P.TIDO_COD AND F.PREF_PRE = '0000')
         AND NOT EXISTS (SELECT 1 FROM FORMATOS F WHERE F.TIDO_COD = P.TIDO_COD AND F.PREF_PRE = 'DEMO')
       ORDER BY P.TIDO_COD
      INTO :TIPO
  DO
    EXECUTE PROCEDURE COPIAR_FORMATO (:TIPO, '0000', 'DEMO');
END^

SET TERM ; ^
COMMIT;

-- Loading the demo is no user's doing: it leaves no audit rows behind (its vouchers' either).
DELETE FROM AUDITORIA WHERE TIDO_COD IN (1, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 24, 25, 27, 51, 52, 53, 55, 62);
COMMIT;
