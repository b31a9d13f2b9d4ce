# The two everyday commands: `make run` and `make test`.
.PHONY: run test deps build-release build-test bench clean

JOBS ?= $(shell nproc)

deps:
	@scripts/install-deps.sh

build-release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-test: deps
	cmake --preset test
	cmake --build --preset test -j $(JOBS)

run: build-release
	./build/release/src/host/orv-tool

test: build-test
	QT_QPA_PLATFORM=offscreen ctest --preset test -j $(JOBS)

bench: build-release
	@for b in build/release/bench/*_bench; do [ -x "$$b" ] && "$$b" || true; done

clean:
	rm -rf build
