#include "app/glintwave_uninstaller_app.h"

int main(int argc, char** argv) {
  glintwave::GlintwaveUninstallerApp app(argc, argv);
  app.exec();
  return 0;
}
