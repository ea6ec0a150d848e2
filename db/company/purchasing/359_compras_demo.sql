-- Demo rows of the cash payment voucher (one cash box, two payment forms and the cash
-- interface of the default voucher series, so a cash purchase can be paid at once) and of
-- the goods entries.

UPDATE OR INSERT INTO CAJAS (CAJA_ID, CAJA_NOMBRE, CAJA_CUENTA, CAJA_RESP, SUCU_ID, CAJA_ACTIVA)
VALUES (1, 'Caja general', '110505', 'Tesorería', 0, 'S') MATCHING (CAJA_ID);
UPDATE OR INSERT INTO FORMAS_PAGO (FOPA_ID, FOPA_NOM, FOPA_CTACONTA) VALUES (1, 'Efectivo', '110505') MATCHING (FOPA_ID);
UPDATE OR INSERT INTO FORMAS_PAGO (FOPA_ID, FOPA_NOM, FOPA_CTACONTA) VALUES (2, 'Cheque', '111005') MATCHING (FOPA_ID);
UPDATE OR INSERT INTO INTERFAZ_CAJA (INCJ_ID, INCJ_NOMBRE, TIDO_COD, PREF_PRE)
VALUES (1, 'Egresos de caja', 62, '0000') MATCHING (INCJ_ID);
COMMIT;

-- The demo's purchase of screws of 2016: entry DEMO-000001 and its line, which moves the
-- stock (ledger type 11); posted with the demo's other documents (sales/959).
INSERT INTO ENTRADAS (ENTR_ID, TIDO_COD, PREF_PRE, BODE_COD, ENTR_NUMERO, ENTR_FECHA, ENTR_CONC, ENTR_ANULADO,
                      ENTR_TRANSMIT, NUMOK, ENTR_USUARIO)
VALUES (GEN_ID(GEN_ENTRADAS, 1), 11, 'DEMO', '01', '000001', DATE '2016-11-08', 'Compra de tornillos', 'N', 'N', 'N',
        'ADMIN');

INSERT INTO ENTRADAS_DETALLE (ENDE_ID, ENTR_ID, ENDE_ITEM, ARTI_COD, BODE_COD, ENDE_CANT, ENDE_UNIDAD, ENDE_COSTO,
                              ENDE_FACTOR, ENDE_DESC, ENDE_CODBAR, ENDE_TOTAL)
VALUES (GEN_ID(GEN_ENTRADAS_DETALLE, 1), GEN_ID(GEN_ENTRADAS, 0), 1, '1001', '01', 1000, 'UNIDAD', 230, 1,
        'Tornillo hexagonal acero 1/4 x 2 pulg', '1001', 230000);
COMMIT;
