#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::puts("Codex-Tesmara Anweisungen");
  return 0;
}
