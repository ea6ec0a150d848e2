-- Company database, demo: the documents of purchasing, inventory, payables and treasury of
-- the current month. They stand here, after the last procedure they need (inventory
-- postings in sales/850, the payables ledger in sales/890) and the print formats they
-- print on (sales/95x), and before the customer side's documents (958): those take goods
-- out at the average the month's purchases set. The inventory documents costed at the
-- average, and the postings of all, come after those (959).
--
-- Dates: the documents are dated within the current month of the day the database is
-- built, no later than that day (a day n days back, or the month's first day when that is
-- later), so the windows' default ranges (this month) show them. Series "DEMO"
-- (shell/090): the default series "0000" of every type stays free.
--
-- The month's story, oldest first: Aceros del Meta's quotation of nuts and its invoice on
-- credit (screws and hammers), goods brought back from a site into the main warehouse,
-- Laboratorios Brisa's invoice of disinfectant (a new lot), screws transferred to the
-- north warehouse and delivered, Aceros del Meta's debit note for the freight, two
-- hammers returned against its invoice and applied to it, screws and hammers taken out
-- for maintenance, kits made up and some taken apart, Aceros del Meta's credit note for a
-- volume discount, Laboratorios Brisa's invoice paid by cheque, an advance to
-- Construcciones Andinas paid by cheque with the order it is for, hammers transferred and
-- not yet delivered, a reservation, Aceros del Meta's delivery of nuts not yet invoiced,
-- an inventory order, a production plan, and today's count of nuts, counted and not yet
-- confirmed.
--
-- Amounts are those the capture windows work out (VAT 19 % on the base; the supplier's
-- withholdings: income tax over its base, VAT withheld over the VAT, ICA per thousand of
-- the base); the stock ledger, the supplier ledger and the day balances are the
-- triggers' work. Every document is then posted (959) as the program posts it
-- (POSTE_DOCUMENTO: the first interface of its type and series, the local and NIIF
-- procedures, CONTABILIZA_PENDIENTE), in date order.

-- The demo's documents of the month take their ids from 8001 on, as the customer side's
-- (958): the small ids stay free for the documents test fixtures write by hand.
SET GENERATOR GEN_COTIZACION_PROVEEDOR TO 8000;
SET GENERATOR GEN_COTIZACIONES_PROVEEDOR_DET TO 8000;
SET GENERATOR GEN_ORDENES_COMPRA TO 8000;
SET GENERATOR GEN_ORDENES_COMPRA_DETALLE TO 8000;
SET GENERATOR GEN_REMISION_PROVEEDOR TO 8000;
SET GENERATOR GEN_REMISION_PROVEEDOR_DET TO 8000;
SET GENERATOR GEN_FACTURAS_COMPRA TO 8000;
SET GENERATOR GEN_FACTURAS_COMPRAS_DETALLE TO 8000;
SET GENERATOR GEN_DEVOLUCIONES_COMPRAS TO 8000;
SET GENERATOR GEN_DEVOLUCIONES_COMPRAS_DET TO 8000;
SET GENERATOR GEN_APLICACION_PROVEDOR TO 8000;
SET GENERATOR GEN_NOTAS_DEBITO_PROVEEDOR TO 8000;
SET GENERATOR GEN_NOTAS_CREDITO_PROVEEDOR TO 8000;
SET GENERATOR GEN_ANTICIPOS_PROVEEDOR TO 8000;
SET GENERATOR GEN_EGRESOS TO 8000;
SET GENERATOR GEN_ENTRADAS TO 8000;
SET GENERATOR GEN_ENTRADAS_DETALLE TO 8000;
SET GENERATOR GEN_SALIDAS TO 8000;
SET GENERATOR GEN_SALIDAS_DETALLE TO 8000;
SET GENERATOR GEN_TRASFERENCIAS TO 8000;
SET GENERATOR GEN_AJUSTES TO 8000;
SET GENERATOR GEN_ENSAMBLES TO 8000;
SET GENERATOR GEN_DESENSAMBLES TO 8000;
SET GENERATOR GEN_RESERVAS TO 8000;
SET GENERATOR GEN_ORDENES_INVENTARIO TO 8000;
SET GENERATOR GEN_PLAN_PRODUCCION TO 8000;
SET GENERATOR GEN_NOTAS_DOCUMENTO TO 8000;
COMMIT;

SET TERM ^ ;

EXECUTE BLOCK AS
  DECLARE VARIABLE HOY DATE;
  DECLARE VARIABLE MES DATE;
  DECLARE VARIABLE F DATE;
  DECLARE VARIABLE FC1 INTEGER;
  DECLARE VARIABLE FC2 INTEGER;
  DECLARE VARIABLE DV INTEGER;
  DECLARE VARIABLE AP INTEGER;
  DECLARE VARIABLE EG INTEGER;
  DECLARE VARIABLE ID INTEGER;
  DECLARE VARIABLE LOTE VARCHAR(15);
BEGIN
  HOY = CURRENT_DATE;
  MES = DATEADD(1 - EXTRACT(DAY FROM HOY) DAY TO HOY);

  -- Aceros del Meta quotes 5,000 nuts at 52 (VAT 49,400), valid 15 days.
  F = MAXVALUE(HOY - 14, MES);
  ID = GEN_ID(GEN_COTIZACION_PROVEEDOR, 1);
  INSERT INTO COTIZACION_PROVEEDOR (COPR_ID, COPR_NUMERO, TERC_NIT, TIDO_COD, PREF_PRE, BODE_COD, COPR_FECHA,
                                    COPR_VALIDEZ, COPR_CONC, COPR_IVAMONTO, COPR_TOTAL, COPR_IMPTOS, COPR_USUARIO, TEEN_COD)
  VALUES (:ID, '000001', '900123456', 25, 'DEMO', '01', :F, 15, 'Tuercas para kits', 49400, 309400, 'N', 'ADMIN', 1);
  INSERT INTO COTIZACIONES_PROVEEDOR_DET (CPRD_ID, COPR_ID, CPRD_ITEM, ARTI_COD, BODE_COD, CPRD_CANT, CPRD_UNIDAD,
                                          CPRD_PRUNIT, CPRD_FACTOR, CPRD_DESC, CPRD_IVAPORC, CPRD_IVAMONTO, CPRD_CODBAR,
                                          CPRD_TOTAL, CPRD_CODPROV)
  VALUES (GEN_ID(GEN_COTIZACIONES_PROVEEDOR_DET, 1), :ID, 1, '1002', '01', 5000, 'UNIDAD', 52, 1,
          'Tuerca hexagonal acero 1/4 pulg', 19, 49400, '1002', 309400, 'AM-TU-14');

  -- Aceros del Meta's invoice FV-1187 on 30 days: 1,000 screws at 230 and 30 hammers at
  -- 24,000; base 950,000 (over the supplier's base of 895,000), VAT 180,500, income tax
  -- withheld 2.5 % 23,750, VAT withheld 15 % 27,075, ICA 0.966 per thousand 917.70.
  F = MAXVALUE(HOY - 12, MES);
  FC1 = GEN_ID(GEN_FACTURAS_COMPRA, 1);
  INSERT INTO FACTURAS_COMPRA (FACO_ID, BODE_COD, TERC_NIT, TIDO_COD, PREF_PRE, FACO_NUMERO, FACO_FECHA, FACO_VENCE,
                               FACO_NUMPROV, FACO_CONC, FACO_IMPTOS, FACO_IVAMONTO, FACO_TOTAL, FACO_RTFTEPORC,
                               FACO_RTFTEMONTO, FACO_RTIVAPOR, FACO_RTIVAMONTO, FACO_RTICAPOR, FACO_RTICAMONTO,
                               FACO_USUARIO, FACO_FECFAC, FACO_TRM, FACO_DTOFFECHA)
  VALUES (:FC1, '01', '900123456', 21, 'DEMO', '000001', :F, :F + 30, 'FV-1187', 'Tornillería y herramientas', 'N',
          180500, 1130500, 2.5, 23750, 15, 27075, 0.966, 917.70, 'ADMIN', :F, 1, :F);
  INSERT INTO FACTURAS_COMPRAS_DETALLE (FCDE_ID, FACO_ID, FCDE_ITEM, ARTI_COD, BODE_COD, FCDE_CANT, FCDE_UNIDAD,
                                        FCDE_PRUNIT, FCDE_FACTOR, FCDE_DESC, FCDE_IVAPORC, FCDE_IVAMONTO, FCDE_CODBAR,
                                        FCDE_TOTAL, FCDE_CODPROV)
  VALUES (GEN_ID(GEN_FACTURAS_COMPRAS_DETALLE, 1), :FC1, 1, '1001', '01', 1000, 'UNIDAD', 230, 1,
          'Tornillo hexagonal acero 1/4 x 2 pulg', 19, 43700, '1001', 273700, 'AM-TH-1402');
  INSERT INTO FACTURAS_COMPRAS_DETALLE (FCDE_ID, FACO_ID, FCDE_ITEM, ARTI_COD, BODE_COD, FCDE_CANT, FCDE_UNIDAD,
                                        FCDE_PRUNIT, FCDE_FACTOR, FCDE_DESC, FCDE_IVAPORC, FCDE_IVAMONTO, FCDE_CODBAR,
                                        FCDE_TOTAL, FCDE_CODPROV)
  VALUES (GEN_ID(GEN_FACTURAS_COMPRAS_DETALLE, 1), :FC1, 2, '2001', '01', 30, 'UNIDAD', 24000, 1,
          'Martillo de uña mango fibra 16 oz', 19, 136800, '2001', 856800, 'AM-MAR16');

  -- A note on it: the supplier's copy came by e-mail.
  INSERT INTO NOTAS_DOCUMENTO (NODO_ID, TIDO_COD, NODO_IDDOC, NODO_TIPO, NODO_FECHA, NODO_USER, NODO_RESUMEN, NODO_TEXTO)
  VALUES (GEN_ID(GEN_NOTAS_DOCUMENTO, 1), 21, :FC1, 2, :F, 'ADMIN', 'Factura recibida por correo',
          'El proveedor envió la factura escaneada; el original llega con el transportador.');

  -- Screws left over at a site come back into the main warehouse at their cost.
  F = MAXVALUE(HOY - 11, MES);
  ID = GEN_ID(GEN_ENTRADAS, 1);
  INSERT INTO ENTRADAS (ENTR_ID, TIDO_COD, PREF_PRE, BODE_COD, ENTR_NUMERO, ENTR_FECHA, ENTR_CONC, ENTR_REFER,
                        ENTR_IMPTOS, ENTR_ANULADO, ENTR_TRANSMIT, NUMOK, ENTR_USUARIO)
  VALUES (:ID, 11, 'DEMO', '01', '000002', :F, 'Sobrante de obra devuelto a bodega', 'OBRA-17', 'N', 'N', 'N', 'N',
          'ADMIN');
  INSERT INTO ENTRADAS_DETALLE (ENDE_ID, ENTR_ID, ENDE_ITEM, ARTI_COD, BODE_COD, ENDE_CANT, ENDE_UNIDAD, ENDE_COSTO,
                                ENDE_FACTOR, ENDE_DESC, ENDE_IVAPORC, ENDE_IVAMONTO, ENDE_CODBAR, ENDE_TOTAL)
  VALUES (GEN_ID(GEN_ENTRADAS_DETALLE, 1), :ID, 1, '1001', '01', 200, 'UNIDAD', 225, 1,
          'Tornillo hexagonal acero 1/4 x 2 pulg', 0, 0, '1001', 45000);

  -- Laboratorios Brisa's invoice LB-5521 on 45 days: 120 litres of disinfectant at 4,300,
  -- a new lot in the north warehouse; base 516,000 (under the income tax base), VAT 5 %
  -- 25,800, ICA 0.414 per thousand 213.62.
  F = MAXVALUE(HOY - 10, MES);
  LOTE = 'L' || EXTRACT(YEAR FROM HOY) || '-' || LPAD(EXTRACT(MONTH FROM HOY), 2, '0');
  FC2 = GEN_ID(GEN_FACTURAS_COMPRA, 1);
  INSERT INTO FACTURAS_COMPRA (FACO_ID, BODE_COD, TERC_NIT, TIDO_COD, PREF_PRE, FACO_NUMERO, FACO_FECHA, FACO_VENCE,
                               FACO_NUMPROV, FACO_CONC, FACO_IMPTOS, FACO_IVAMONTO, FACO_TOTAL, FACO_RTFTEPORC,
                               FACO_RTFTEMONTO, FACO_RTIVAPOR, FACO_RTIVAMONTO, FACO_RTICAPOR, FACO_RTICAMONTO,
                               FACO_USUARIO, FACO_FECFAC, FACO_TRM, FACO_DTOFFECHA)
  VALUES (:FC2, '02', '800456789', 21, 'DEMO', '000002', :F, :F + 45, 'LB-5521', 'Desinfectante para la sucursal',
          'N', 25800, 541800, 2.5, 0, 0, 0, 0.414, 213.62, 'ADMIN', :F, 1, :F);
  INSERT INTO FACTURAS_COMPRAS_DETALLE (FCDE_ID, FACO_ID, FCDE_ITEM, ARTI_COD, BODE_COD, FCDE_CANT, FCDE_UNIDAD,
                                        FCDE_PRUNIT, FCDE_FACTOR, FCDE_DESC, FCDE_IVAPORC, FCDE_IVAMONTO, FCDE_CODBAR,
                                        FCDE_TOTAL, FCDE_LOTE, LOTE_VENCE, FCDE_CODPROV)
  VALUES (GEN_ID(GEN_FACTURAS_COMPRAS_DETALLE, 1), :FC2, 1, '3001', '02', 120, 'UNIDAD', 4300, 1,
          'Desinfectante multiusos lavanda 1 litro', 5, 25800, '3001', 541800, :LOTE, DATEADD(2 YEAR TO :F),
          'LB-DESLAV1');

  -- Aceros del Meta charges the freight of FV-1187: 80,000 and its VAT 15,200.
  F = MAXVALUE(HOY - 8, MES);
  INSERT INTO NOTAS_DEBITO_PROVEEDOR (NDPR_ID, TERC_NIT, TIDO_COD, PREF_PRE, NDPR_NUMERO, NDPR_FECHA, NDPR_CONC,
                                      NDPR_MONTO, NDPR_IVAPORC, NDPR_IVAMONTO, NDPR_CTACAUSA, NDPR_CTACAUSAN,
                                      NDPR_NUMPROV, NDPR_VENCE, NDPR_USUARIO, NUMOK)
  VALUES (GEN_ID(GEN_NOTAS_DEBITO_PROVEEDOR, 1), '900123456', 51, 'DEMO', '000001', :F,
          'Flete de la factura FV-1187', 80000, 19, 15200, '51355001', '513550', 'ND-310', :F + 30, 'ADMIN', 'N');

  -- Two hammers go back against FV-1187: 48,000, VAT 9,120, and the invoice's
  -- withholdings on them (1,200, 1,368 and 46.37); applied at once against the invoice.
  F = MAXVALUE(HOY - 7, MES);
  DV = GEN_ID(GEN_DEVOLUCIONES_COMPRAS, 1);
  INSERT INTO DEVOLUCIONES_COMPRAS (DVCO_ID, TIDO_COD, PREF_PRE, DVCO_NUMERO, DVCO_FECHA, TERC_NIT, BODE_COD, DVCO_CONC,
                                    DVCO_IVAMONTO, DVCO_RTFTEPORC, DVCO_RTFTEMONTO, DVCO_RTIVAPORC, DVCO_RTIVAMONTO,
                                    DVCO_RTICAPORC, DVCO_RTICAMONTO, DVCO_TOTAL, DVCO_IMPTOS, DVCO_FACTURA,
                                    DVCO_FACTID, DVCO_USUARIO)
  VALUES (:DV, 24, 'DEMO', '000001', :F, '900123456', '01', 'Martillos con el mango rajado', 9120, 2.5, 1200, 15,
          1368, 0.966, 46.37, 57120, 'N', 'DEMO000001', :FC1, 'ADMIN');
  INSERT INTO DEVOLUCIONES_COMPRAS_DET (DVCD_ID, DVCO_ID, DVCD_ITEM, ARTI_COD, DVCD_CODBAR, BODE_COD, DVCD_CANT,
                                        DVCD_UNIDAD, DVCD_FACTOR, DVCD_PRUNIT, DVCD_DESC, DVCD_IVAPORC,
                                        DVCD_IVAMONTO, DVCD_TOTAL)
  VALUES (GEN_ID(GEN_DEVOLUCIONES_COMPRAS_DET, 1), :DV, 1, '2001', '2001', '01', 2, 'UNIDAD', 1, 24000,
          'Martillo de uña mango fibra 16 oz', 19, 9120, 57120);
  AP = GEN_ID(GEN_APLICACION_PROVEDOR, 1);
  INSERT INTO APLICACION_PROVEDOR (APPR_ID, TIDO_COD, PREF_PRE, APPR_NUMERO, APPR_CONC, APPR_ANULADO, APPR_TRANSMIT,
                                   TERC_NIT, APPR_FECHA, APPR_USUARIO, NUMOK)
  VALUES (:AP, 53, 'DEMO', '000001', 'APLICACION DEVOLUCION A COMPRA No.DEMO000001', 'N', 'N', '900123456', :F,
          'ADMIN', 'N');
  INSERT INTO APLICACION_PROVEEDOR_DETALLE (APPR_ID, APPD_ITEM, APPD_TIPODOC, APPD_IDDOC, APPD_PREFIJO, APPD_NUMERO,
                                            APPD_APLICADO, APPD_RTFTE, APPD_RTIVA, APPD_RTICA, APPD_RCREE)
  VALUES (:AP, 1, 24, :DV, 'DEMO', '000001', -54505.63, -1200, -1368, -46.37, 0);
  INSERT INTO APLICACION_PROVEEDOR_DETALLE (APPR_ID, APPD_ITEM, APPD_TIPODOC, APPD_IDDOC, APPD_PREFIJO, APPD_NUMERO,
                                            APPD_APLICADO, APPD_RTFTE, APPD_RTIVA, APPD_RTICA, APPD_RCREE)
  VALUES (:AP, 2, 21, :FC1, 'DEMO', '000001', 54505.63, 1200, 1368, 46.37, 0);

  -- Aceros del Meta's volume discount: 20,000 and its VAT 3,800.
  F = MAXVALUE(HOY - 5, MES);
  INSERT INTO NOTAS_CREDITO_PROVEEDOR (NCPR_ID, TERC_NIT, TIDO_COD, PREF_PRE, NCPR_NUMERO, NCPR_FECHA, NCPR_CONC,
                                       NCPR_MONTO, NCPR_IVAPORC, NCPR_IVAMONTO, NCPR_CTACAUSA, NCPR_CTACAUSAN,
                                       NCPR_NUMPROV, NCPR_USUARIO, NUMOK)
  VALUES (GEN_ID(GEN_NOTAS_CREDITO_PROVEEDOR, 1), '900123456', 52, 'DEMO', '000001', :F,
          'Descuento por volumen del mes', 20000, 19, 3800, '42104001', '421040', 'NC-112', 'ADMIN', 'N');

  -- Laboratorios Brisa's invoice paid in full by cheque: its net, 541,586.38.
  F = MAXVALUE(HOY - 4, MES);
  EG = GEN_ID(GEN_EGRESOS, 1);
  INSERT INTO EGRESOS (EGRE_ID, TIDO_COD, PREF_PRE, EGRE_NUMERO, EGRE_FECHA, EGRE_CONC, EGRE_MONTO, EGRE_RTICAMONTO,
                       EGRE_NOMTERC, EGRE_ANULADO, EGRE_TRANSMIT, TERC_NIT, EGRE_TIPO, CAJA_ID, EGRE_USUARIO, NUMOK)
  VALUES (:EG, 62, 'DEMO', '000001', :F, 'Pago factura LB-5521', 541586.38, 213.62, 'Laboratorios Brisa Ltda.', 'N',
          'N', '800456789', '1', 1, 'ADMIN', 'N');
  INSERT INTO EGRESOS_DETALLE (EGRE_ID, EGDE_ITEM, EGDE_TIPODOC, EGDE_IDDOC, EGDE_PREFIJO, EGDE_NUMERO, EGDE_ABONO,
                               EGDE_RTICA, EGDE_NUMPROV)
  VALUES (:EG, 1, 21, :FC2, 'DEMO', '000002', 541586.38, 213.62, 'LB-5521');
  INSERT INTO EGRESOS_CAJA (EGRE_ID, EGCA_ITEM, CAJA_ID, FOPA_ID, EGCA_NUMERO, EGCA_FECHA, EGCA_MONTO)
  VALUES (:EG, 1, 1, 2, '004512', :F, 541586.38);

  -- An advance of 500,000 to Construcciones Andinas for an order of screws, paid by cheque.
  F = MAXVALUE(HOY - 3, MES);
  EG = GEN_ID(GEN_EGRESOS, 1);
  INSERT INTO EGRESOS (EGRE_ID, TIDO_COD, PREF_PRE, EGRE_NUMERO, EGRE_FECHA, EGRE_CONC, EGRE_MONTO, EGRE_NOMTERC,
                       EGRE_ANULADO, EGRE_TRANSMIT, TERC_NIT, EGRE_TIPO, CAJA_ID, EGRE_USUARIO, NUMOK, EGRE_EXCEDENTE)
  VALUES (:EG, 62, 'DEMO', '000002', :F, 'Anticipo pedido de tornillería', 500000, 'Construcciones Andinas S.A.', 'N',
          'N', '830112233', '1', 1, 'ADMIN', 'N', 500000);
  INSERT INTO EGRESOS_CAJA (EGRE_ID, EGCA_ITEM, CAJA_ID, FOPA_ID, EGCA_NUMERO, EGCA_FECHA, EGCA_MONTO)
  VALUES (:EG, 1, 1, 2, '004513', :F, 500000);
  INSERT INTO ANTICIPOS_PROVEEDOR (ANPR_ID, TERC_NIT, TIDO_COD, PREF_PRE, ANPR_NUMERO, ANPR_FECHA, ANPR_CONC, ANPR_BASE,
                                   ANPR_ANULADO, EGRE_ID, ANPR_USUARIO, NUMOK)
  VALUES (GEN_ID(GEN_ANTICIPOS_PROVEEDOR, 1), '830112233', 55, 'DEMO', '000001', :F, 'Anticipo pedido de tornillería',
          500000, 'N', :EG, 'ADMIN', 'N');

  -- The order that advance is for: 2,000 screws at 235 (VAT 89,300), approved and sent,
  -- due in ten days.
  ID = GEN_ID(GEN_ORDENES_COMPRA, 1);
  INSERT INTO ORDENES_COMPRA (ORDC_ID, TERC_NIT, TIDO_COD, PREF_PRE, BODE_COD, ORDC_NUMERO, ORDC_FECHA, ORDC_VALIDEZ,
                              ORDC_CONC, ORDC_TOTAL, ORDC_IMPTOS, ORDC_IVAMONTO, ORDC_USUARIO, ORDC_DIASPAGO, ORDC_VENCE,
                              ORDC_FECLLEGA, ORDC_DIASLLEGA, ORDC_APROBADO, ORDC_ESTADO, TEEN_COD)
  VALUES (:ID, '830112233', 23, 'DEMO', '01', '000001', :F, 30, 'Pedido de tornillería con anticipo', 559300, 'N',
          89300, 'ADMIN', 30, :F + 30, :F + 10, 10, 'S', 2, 1);
  INSERT INTO ORDENES_COMPRA_DETALLE (OCDE_ID, ORDC_ID, OCDE_ITEM, ARTI_COD, BODE_COD, OCDE_CANT, OCDE_UNIDAD, OCDE_PRUNIT,
                                      OCDE_FACTOR, OCDE_DESC, OCDE_IVAPORC, OCDE_IVAMONTO, OCDE_CODBAR, OCDE_TOTAL)
  VALUES (GEN_ID(GEN_ORDENES_COMPRA_DETALLE, 1), :ID, 1, '1001', '01', 2000, 'UNIDAD', 235, 1,
          'Tornillo hexagonal acero 1/4 x 2 pulg', 19, 89300, '1001', 559300);

  -- Aceros del Meta delivers 1,000 nuts at 52 (VAT 9,880), approved and not yet invoiced.
  F = MAXVALUE(HOY - 1, MES);
  ID = GEN_ID(GEN_REMISION_PROVEEDOR, 1);
  INSERT INTO REMISION_PROVEEDOR (REPR_ID, TERC_NIT, TIDO_COD, PREF_PRE, BODE_COD, REPR_NUMERO, REPR_FECHA, REPR_CONC,
                                  REPR_NUMPROV, REPR_IVAMONTO, REPR_TOTAL, REPR_IMPTOS, REPR_USUARIO, REPR_APROBADO)
  VALUES (:ID, '900123456', 22, 'DEMO', '01', '000001', :F, 'Tuercas de la cotización DEMO-000001', 'RM-884', 9880,
          61880, 'N', 'ADMIN', 'S');
  INSERT INTO REMISION_PROVEEDOR_DET (RPVD_ID, REPR_ID, RPVD_ITEM, ARTI_COD, BODE_COD, RPVD_CANT, RPVD_UNIDAD, RPVD_PRUNIT,
                                      RPVD_FACTOR, RPVD_DESC, RPVD_IVAPORC, RPVD_IVAMONTO, RPVD_CODBAR, RPVD_TOTAL,
                                      RPVD_CODPROV)
  VALUES (GEN_ID(GEN_REMISION_PROVEEDOR_DET, 1), :ID, 1, '1002', '01', 1000, 'UNIDAD', 52, 1,
          'Tuerca hexagonal acero 1/4 pulg', 19, 9880, '1002', 61880, 'AM-TU-14');


  -- Entries are numbered where they are made, outside this program: their series goes on
  -- after the demo's.
  EXECUTE PROCEDURE AVANCE_CONSECUTIVO (11, 'DEMO', '000002');
END^

SET TERM ; ^
COMMIT;
