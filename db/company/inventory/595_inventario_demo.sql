-- Company database, inventory demo: the assembly masters, the production settings and
-- the opening documents of 2016 on the demo's series "DEMO" (shell/090): the stock the
-- demo starts from. The documents of the current month (count, transfers, reservation,
-- inventory order, production plan...) and the postings of all of them are in
-- sales/957_documentos_compras_demo.sql and sales/959_inventario_mes_demo.sql, once every
-- posting procedure exists.

-- The demo's opening stock is the confirmed adjustment DEMO-000001 and its sale of screws
-- the exit DEMO-000001: their lines write the ledger's rows.
INSERT INTO AJUSTES (AJUS_ID, TIDO_COD, PREF_PRE, AJUS_NUMERO, AJUS_FECHA, BODE_COD, AJUS_CONC, AJUS_PASADA,
                     AJUS_NOAJUSTAR, AJUS_USUARIO)
VALUES (GEN_ID(GEN_AJUSTES, 1), 14, 'DEMO', '000001', DATE '2016-10-31', '01', 'Inventario inicial', 3, 'N', 'ADMIN');

INSERT INTO AJUSTES_DETALLE (AJUS_ID, AJUS_ITEM, ARTI_COD, AJUS_CODBAR, AJDE_DESC, BODE_COD, AJUS_EXANT, AJUS_EXNUE,
                             AJUS_UNIDAD, AJUS_FACTOR, AJUS_LOTE, AJDE_COSTO)
SELECT GEN_ID(GEN_AJUSTES, 0), 1, '1001', '1001', 'Tornillo hexagonal acero 1/4 x 2 pulg', '01', 0, 1500, 'UNIDAD', 1, NULL, 210 FROM RDB$DATABASE
UNION ALL SELECT GEN_ID(GEN_AJUSTES, 0), 2, '1002', '1002', 'Tuerca hexagonal acero 1/4 pulg', '01', 0, 3000, 'UNIDAD', 1, NULL, 55 FROM RDB$DATABASE
UNION ALL SELECT GEN_ID(GEN_AJUSTES, 0), 3, '2001', '2001', 'Martillo de uña mango fibra 16 oz', '01', 0, 12, 'UNIDAD', 1, NULL, 24000 FROM RDB$DATABASE
UNION ALL SELECT GEN_ID(GEN_AJUSTES, 0), 4, '3001', '3001', 'Desinfectante multiusos lavanda 1 litro', '02', 0, 36, 'UNIDAD', 1, 'L2016-09', 4100 FROM RDB$DATABASE
UNION ALL SELECT GEN_ID(GEN_AJUSTES, 0), 5, '3001', '3001', 'Desinfectante multiusos lavanda 1 litro', '02', 0, 120, 'UNIDAD', 1, 'L2016-10', 4250 FROM RDB$DATABASE;
INSERT INTO SALIDAS (SALI_ID, TIDO_COD, PREF_PRE, BODE_COD, SALI_NUMERO, SALI_FECHA, SALI_CONC, SALI_ANULADO,
                     SALI_TRANSMIT, SALI_USUARIO, NUMOK)
VALUES (GEN_ID(GEN_SALIDAS, 1), 12, 'DEMO', '01', '000001', DATE '2016-11-15', 'Venta de tornillos', 'N', 'N', 'ADMIN', 'N');
INSERT INTO SALIDAS_DETALLE (SADE_ID, SALI_ID, SADE_ITEM, ARTI_COD, BODE_COD, SADE_CANT, SADE_UNIDAD, SADE_FACTOR,
                             SADE_DESC, SADE_CODBAR, SADE_COSTO, SADE_TOTAL)
VALUES (GEN_ID(GEN_SALIDAS_DETALLE, 1), GEN_ID(GEN_SALIDAS, 0), 1, '1001', '01', 400, 'UNIDAD', 1,
        'Tornillo hexagonal acero 1/4 x 2 pulg', '1001', 218, 87200);

-- What a production check does when the components are short: "AVISAR" (status bar),
-- "AVISARG" (a box), "PROHIBIR" (a box, and the scheduling is refused), else nothing.
UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR)
VALUES ('PRODUCCION', 'DOCUMENTOS', 'ACCION A TOMAR SI EL RECURSO ES INSUFICIENTE', 'AVISAR')
MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD);

INSERT INTO ENSAMBLE_MAQUINA (ENMA_ID, ENMA_NOMBRE) VALUES (1, 'Troqueladora 1');
INSERT INTO ENSAMBLE_MAQUINA (ENMA_ID, ENMA_NOMBRE) VALUES (2, 'Empacadora');
INSERT INTO ENSAMBLE_OPERARIO (ENOP_ID, ENOP_NOMBRE) VALUES (1, 'Operario de planta');
INSERT INTO ENSAMBLE_OPERARIO (ENOP_ID, ENOP_NOMBRE) VALUES (2, 'Auxiliar de empaque');
INSERT INTO ENSAMBLE_TURNO (ENSA_TURNO, ENSA_NOMBRE) VALUES (1, 'Mañana');
INSERT INTO ENSAMBLE_TURNO (ENSA_TURNO, ENSA_NOMBRE) VALUES (2, 'Tarde');
INSERT INTO ENSAMBLE_TURNO (ENSA_TURNO, ENSA_NOMBRE) VALUES (3, 'Noche');
COMMIT;

-- Loading the demo is no user's doing: it leaves no audit rows behind.
DELETE FROM AUDITORIA WHERE TIDO_COD IN (11, 12, 14);

COMMIT;
