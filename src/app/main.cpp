#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("Compras Velmora");
    QMainWindow w;
    w.setWindowTitle("Compras Velmora");
    w.show();
    return app.exec();
}
