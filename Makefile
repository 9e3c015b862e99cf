# The front door. Each target first installs what it lacks.

SOURCES = $(wildcard $(shell git ls-files -co --exclude-standard '*.c' '*.cpp' '*.h'))
SCRIPTS = $(wildcard .ci/run scripts/*.sh bench/*.sh tests/fixtures/*.sh tests/fixtures/lib/*.sh tests/scripts/*.sh)

.PHONY: dll demo test fuzz bench format check-format tidy clean

dll:
	@scripts/setup.sh dll
	cmake --preset win32 >/dev/null && cmake --build --preset win32 --target kovra
	cmake --preset win64 >/dev/null && cmake --build --preset win64 --target kovra

demo:
	@scripts/setup.sh dll wine
	cmake --preset win32 >/dev/null && cmake --build --preset win32 --target host
	@scripts/wine.sh win32 build/win32/bin/host.exe build/demo examples/label.png
	@echo "The results are in $(CURDIR)/build/demo"

test:
	@scripts/setup.sh dll linux wine
	@scripts/test.sh asan
	@scripts/test.sh tsan
	@scripts/test.sh win64
	@scripts/test.sh win32

fuzz:
	@scripts/setup.sh linux
	@scripts/fuzz.sh

bench:
	@scripts/setup.sh dll linux wine bench
	@scripts/bench.sh

format:
	@scripts/setup.sh lint
	@clang-format -i $(SOURCES)

check-format:
	@scripts/setup.sh lint
	@clang-format --dry-run -Werror $(SOURCES)
	@shellcheck $(SCRIPTS)

tidy:
	@scripts/setup.sh dll linux lint
	@scripts/tidy.sh

clean:
	rm -rf build
