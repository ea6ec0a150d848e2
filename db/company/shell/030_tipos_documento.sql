-- Company database, application shell: the document types every company has (TIDO_COD,
-- short and long name, owning module and the flags of what a document of the type
-- touches) with their default series. The subsystems' files add their own types and
-- series.

-- ------------------------------------------------------------------ document types
-- (code, short name, long name, module, inventory, receivables, payables, cash, banks)
INSERT INTO TIPO_DOCUMENTO VALUES (1,   'COMPCONT', 'Comprobante contable',          'CONTABILIDAD', 'N', 'N', 'N', 'N', 'N');

INSERT INTO TIPO_DOCUMENTO VALUES (10,  'CAMCOSTO', 'Cambio de costo',               'INVENTARIO',   'S', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (11,  'ENTRADA',  'Entrada de inventario',         'INVENTARIO',   'S', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (12,  'SALIDA',   'Salida de inventario',          'INVENTARIO',   'S', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (13,  'TRASLADO', 'Traslado entre bodegas',        'INVENTARIO',   'S', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (14,  'AJUSTE',   'Ajuste de inventario',          'INVENTARIO',   'S', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (15,  'ENSAMBLE', 'Ensamble',                      'INVENTARIO',   'S', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (16,  'DESENSAM', 'Desensamble',                   'INVENTARIO',   'S', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (17,  'RESERVA',  'Reserva de inventario',         'INVENTARIO',   'N', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (18,  'ORDENINV', 'Orden de inventario',           'INVENTARIO',   'N', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (19,  'ORDPROD',  'Orden de producción',           'PRODUCCION',   'N', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (20,  'ENTPROD',  'Entrada de producción',         'PRODUCCION',   'S', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (21,  'FACCOMP',  'Factura de compra',             'COMPRAS',      'S', 'N', 'S', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (22,  'REMPROV',  'Remisión de proveedor',         'COMPRAS',      'S', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (23,  'ORDCOMP',  'Orden de compra',               'COMPRAS',      'N', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (24,  'DEVCOMP',  'Devolución en compras',         'COMPRAS',      'S', 'N', 'S', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (25,  'COTPROV',  'Cotización de proveedor',       'COMPRAS',      'N', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (27,  'PLANPROD', 'Plan de producción',            'PRODUCCION',   'N', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (28,  'SALPROD',  'Salida a producción',           'PRODUCCION',   'S', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (29,  'DEVPROD',  'Devolución de producción',      'PRODUCCION',   'S', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (31,  'FACTURA',  'Factura de venta',              'FACTURACION',  'S', 'S', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (32,  'REMVENTA', 'Remisión de venta',             'FACTURACION',  'S', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (33,  'DEVVENTA', 'Devolución en ventas',          'FACTURACION',  'S', 'S', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (34,  'PEDIDO',   'Pedido de cliente',             'FACTURACION',  'N', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (35,  'COTIZA',   'Cotización de venta',           'FACTURACION',  'N', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (36,  'ETIQUETA', 'Etiqueta de artículos',         'FACTURACION',  'N', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (37,  'RUTERO',   'Hoja de ruta',                  'TRANSPORTE',   'N', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (38,  'LIQRUTA',  'Liquidación de hoja de ruta',   'TRANSPORTE',   'N', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (39,  'REVPRECI', 'Revisión de precios',           'FACTURACION',  'N', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (41,  'NDCLIENT', 'Nota débito a cliente',         'CARTERA',      'N', 'S', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (42,  'NCCLIENT', 'Nota crédito a cliente',        'CARTERA',      'N', 'S', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (43,  'APLICLIE', 'Aplicación de cliente',         'CARTERA',      'N', 'S', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (44,  'PAGOCLIE', 'Pago de cliente',               'CARTERA',      'N', 'S', 'N', 'S', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (45,  'ANTICLIE', 'Anticipo de cliente',           'CARTERA',      'N', 'S', 'N', 'S', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (48,  'MUESTRAS', 'Entrega de muestras',           'FACTURACION',  'S', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (49,  'MUESTRAC', 'Entrega de muestras a cliente', 'FACTURACION',  'S', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (50,  'CAUSACRE', 'Causación de crédito',          'CARTERA',      'N', 'S', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (51,  'NDPROVEE', 'Nota débito a proveedor',       'C. X PAGAR',   'N', 'N', 'S', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (52,  'NCPROVEE', 'Nota crédito a proveedor',      'C. X PAGAR',   'N', 'N', 'S', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (53,  'APLIPROV', 'Aplicación a proveedor',        'C. X PAGAR',   'N', 'N', 'S', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (54,  'PAGOPROV', 'Pago a proveedor',              'C. X PAGAR',   'N', 'N', 'S', 'S', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (55,  'ANTIPROV', 'Anticipo a proveedor',          'C. X PAGAR',   'N', 'N', 'S', 'S', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (61,  'RECCAJA',  'Recibo de caja',                'CAJA',         'N', 'S', 'N', 'S', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (62,  'EGRESO',   'Comprobante de egreso',         'CAJA',         'N', 'N', 'S', 'S', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (63,  'CAMBDOC',  'Cambio de documentos',          'CAJA',         'N', 'N', 'N', 'S', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (64,  'CONSTARJ', 'Consignación de tarjetas',      'CAJA',         'N', 'N', 'N', 'S', 'S');
INSERT INTO TIPO_DOCUMENTO VALUES (65,  'RECPROV',  'Recibo provisional',            'CAJA',         'N', 'N', 'N', 'S', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (66,  'TRASCAJA', 'Traslado entre cajas',          'CAJA',         'N', 'N', 'N', 'S', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (67,  'ARQUEO',   'Arqueo de caja',                'CAJA',         'N', 'N', 'N', 'S', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (71,  'CONSIGNA', 'Consignación bancaria',         'BANCOS',       'N', 'N', 'N', 'N', 'S');
INSERT INTO TIPO_DOCUMENTO VALUES (74,  'NDBANCO',  'Nota débito bancaria',          'BANCOS',       'N', 'N', 'N', 'N', 'S');
INSERT INTO TIPO_DOCUMENTO VALUES (75,  'NCBANCO',  'Nota crédito bancaria',         'BANCOS',       'N', 'N', 'N', 'N', 'S');
INSERT INTO TIPO_DOCUMENTO VALUES (76,  'TRASBANC', 'Traslado bancario',             'BANCOS',       'N', 'N', 'N', 'N', 'S');
INSERT INTO TIPO_DOCUMENTO VALUES (77,  'DEVCHEQ',  'Devolución de cheque',          'BANCOS',       'N', 'S', 'N', 'N', 'S');
INSERT INTO TIPO_DOCUMENTO VALUES (85,  'REMESA',   'Remesa de carga',               'TRANSPORTE',   'N', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (86,  'TIQUETE',  'Tiquete de pasajero',           'TRANSPORTE',   'N', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (87,  'REMESAC',  'Remesa de carga de cliente',    'TRANSPORTE',   'N', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (88,  'PLANPASA', 'Planilla de pasajeros',         'TRANSPORTE',   'N', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (89,  'MANIFIES', 'Manifiesto de carga',           'TRANSPORTE',   'N', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (92,  'NOMINA',   'Nómina',                        'NOMINA',       'N', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (133, 'IMPORTA',  'Carpeta de importación',        'IMPORTACIONES','N', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (137, 'PROFORMA', 'Factura proforma',              'IMPORTACIONES','N', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (138, 'GASTOIMP', 'Gastos de importación',         'IMPORTACIONES','N', 'N', 'S', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (139, 'SOLIIMP',  'Solicitud de importación',      'IMPORTACIONES','N', 'N', 'N', 'N', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (301, 'INICIODI', 'Inicio de operación del día',   'FACTURACION',  'N', 'N', 'N', 'S', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (303, 'CIERREDI', 'Cierre de operación del día',   'FACTURACION',  'N', 'N', 'N', 'S', 'N');
INSERT INTO TIPO_DOCUMENTO VALUES (304, 'REABAST',  'Reabastecimiento',              'FACTURACION',  'S', 'N', 'N', 'N', 'N');

-- Default series "0000" of every type: next number "000001", manual numbering, VAT not
-- included, active, every branch.
INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTUAL, PREF_AUTO, PREF_IVAINC, PREF_ACTIVO, SUCU_ID)
SELECT TIDO_COD, '0000', '000001', 'N', 'N', 'S', 0 FROM TIPO_DOCUMENTO;

COMMIT;
