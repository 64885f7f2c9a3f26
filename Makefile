# Kwintar: one entry point for setting up, building, running and testing all three parts.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
BUILD := build
export NODE_PATH := /usr/share/nodejs

.PHONY: setup build run test bench stress fuzz core-native core-wasm web shell shell-program \
        test-core test-wasm test-web test-shell lint clean

setup:
	bash scripts/setup.sh

build: setup
	$(MAKE) core-native core-wasm
	$(MAKE) web
	$(MAKE) shell

# Native core with AddressSanitizer and UndefinedBehaviorSanitizer, for the tests.
core-native:
	cmake -S core -B $(BUILD)/core-native -DCMAKE_BUILD_TYPE=Debug -DKWINTAR_SANITIZE=ON >/dev/null
	cmake --build $(BUILD)/core-native -j $(JOBS)

# WebAssembly module: glue into the page's sources, module into its public folder.
core-wasm:
	emcmake cmake -S core -B $(BUILD)/core-wasm -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD)/core-wasm -j $(JOBS)
	mkdir -p web/src/core/generated web/public
	cp $(BUILD)/core-wasm/kwintar-core.mjs web/src/core/generated/kwintar-core.mjs
	cp $(BUILD)/core-wasm/kwintar-core.wasm web/public/sql-wasm-browser.wasm

web:
	cd web && npm run build

shell:
	cmake -S shell -B $(BUILD)/shell -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKWINTAR_DIST=$(CURDIR)/web/dist-app >/dev/null
	cmake --build $(BUILD)/shell -j $(JOBS)

# The program alone, without the tests and their page.
shell-program:
	cmake -S shell -B $(BUILD)/shell -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKWINTAR_DIST=$(CURDIR)/web/dist-app >/dev/null
	cmake --build $(BUILD)/shell -j $(JOBS) --target kwintar

# Only what running needs: the module, the page and the program (no sanitizer build, no tests).
# Without a display the page is served on loopback instead.
run: setup
	$(MAKE) core-wasm
	$(MAKE) web
	$(MAKE) shell-program
	bash scripts/run.sh

lint:
	bash scripts/lint.sh

test-core:
	ctest --test-dir $(BUILD)/core-native --output-on-failure -j $(JOBS)

test-wasm:
	node --test core/wasm/tests/

test-web:
	cd web && npm run test && npm run e2e

test-shell:
	bash scripts/with-xvfb.sh ctest --test-dir $(BUILD)/shell --output-on-failure

test: build
	@echo "== format and lint =="; $(MAKE) --no-print-directory lint
	@echo "== core tests =="; $(MAKE) --no-print-directory test-core
	@echo "== module smoke test =="; $(MAKE) --no-print-directory test-wasm
	@echo "== page tests =="; $(MAKE) --no-print-directory test-web
	@echo "== shell tests =="; $(MAKE) --no-print-directory test-shell

bench: build
	bash scripts/bench.sh

# The core module in the real shell under load for STRESS_MINUTES; not part of test.
STRESS_MINUTES ?= 10
stress: build
	cmake --build $(BUILD)/shell -j $(JOBS) --target kwintar_stress
	if [ "$$(id -u)" = 0 ]; then export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1; fi; \
	  bash scripts/with-xvfb.sh $(BUILD)/shell/tests/kwintar_stress $(STRESS_MINUTES)

# libFuzzer harnesses of the core (clang, ASan + UBSan), each run FUZZ_SECONDS; not part of test.
FUZZ_SECONDS ?= 600
fuzz: setup
	FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) bash core/fuzz/run.sh

clean:
	rm -rf $(BUILD) web/dist-app web/src/core/generated web/public/sql-wasm-browser.wasm
