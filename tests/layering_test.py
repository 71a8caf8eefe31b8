#!/usr/bin/env python3
"""The layers of the source tree, read from its includes.

Every folder may include only the folders its row of ALLOWED names (and itself); and in the core
(analysis/, results/, plot/) no two modules (a header and its source file are one module) may include
each other, directly or round a cycle. The windows of ui/ and the commands of cli/ may know each other.
Run with the project root; `--self-test` also checks that an upward and a cyclic include are caught.
"""
import os
import re
import sys

# Lowest first. A folder's row names every folder below it that it may include.
ANALYSIS = ['base', 'memory', 'text', 'files', 'reading', 'frequencylists', 'counting', 'statistics',
            'kwic', 'run']
ALLOWED = {
    'analysis/base': [],
    'analysis/memory': [],
    'analysis/text': ['analysis/base', 'analysis/memory'],
    'analysis/files': ['analysis/base', 'analysis/memory', 'analysis/text'],
    'analysis/reading': ['analysis/base', 'analysis/memory', 'analysis/text', 'analysis/files'],
    'analysis/frequencylists': ['analysis/base', 'analysis/memory', 'analysis/text', 'analysis/files',
                                'analysis/reading'],
    # The rows and totals of a run: plain data on the text arena, filled by the statistics.
    'results/resultslist': ['analysis/base', 'analysis/memory'],
    'analysis/counting': ['analysis/base', 'analysis/memory', 'analysis/text', 'analysis/files',
                          'analysis/reading', 'analysis/frequencylists'],
    'analysis/statistics': ['analysis/base', 'analysis/memory', 'analysis/text', 'analysis/files',
                            'analysis/reading', 'analysis/frequencylists', 'results/resultslist'],
    'analysis/kwic': ['analysis/base', 'analysis/memory', 'analysis/text', 'analysis/files',
                      'analysis/reading', 'analysis/frequencylists', 'analysis/counting'],
    'analysis/run': ['analysis/base', 'analysis/memory', 'analysis/text', 'analysis/files',
                     'analysis/reading', 'analysis/frequencylists', 'analysis/counting',
                     'analysis/statistics', 'results/resultslist'],
}
CORE = ['analysis/' + a for a in ANALYSIS] + ['results/resultslist']
ALLOWED['results'] = CORE
ALLOWED['plot'] = CORE + ['results']
ALLOWED['cli'] = CORE + ['results', 'plot']
ALLOWED['ui'] = CORE + ['results', 'plot']

SOURCE_FOLDERS = ['analysis', 'results', 'plot', 'cli', 'ui']
CYCLE_FREE = ['analysis', 'results', 'plot']
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def folder_of(path):
    parts = path.split('/')
    if parts[0] == 'analysis' and len(parts) > 2:
        return 'analysis/' + parts[1]
    if path.startswith('results/resultslist.'):
        return 'results/resultslist'
    return parts[0]


def read_includes(root):
    """Maps every source file (relative to root) to the project files it includes."""
    includes = {}
    for top in SOURCE_FOLDERS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith(('.h', '.cpp')):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root)
                with open(os.path.join(root, path), encoding='utf-8') as f:
                    found = INCLUDE.findall(f.read())
                includes[path] = [i for i in found if os.path.isfile(os.path.join(root, i))]
    return includes


def module_of(path):
    return os.path.splitext(path)[0]


def folder_faults(includes):
    faults = []
    for path, targets in sorted(includes.items()):
        source = folder_of(path)
        if source not in ALLOWED:
            faults.append(f'{path}: folder {source} has no row in the table of layers')
            continue
        for target in targets:
            dest = folder_of(target)
            if dest != source and dest not in ALLOWED[source]:
                faults.append(f'{path} includes {target}: {source} may not include {dest}')
    return faults


def module_cycles(includes):
    """The cycles of the module graph (Tarjan's strongly connected components of two or more)."""
    graph = {}
    for path, targets in includes.items():
        if path.split('/')[0] not in CYCLE_FREE:
            continue
        edges = graph.setdefault(module_of(path), set())
        edges.update(module_of(t) for t in targets if module_of(t) != module_of(path))
    index, low, on_stack, stack, cycles = {}, {}, set(), [], []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for succ in sorted(graph.get(node, ())):
            if succ not in index:
                visit(succ)
                low[node] = min(low[node], low[succ])
            elif succ in on_stack:
                low[node] = min(low[node], index[succ])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                cycles.append(sorted(component))

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return cycles


def faults_of(includes):
    faults = folder_faults(includes)
    faults += ['include cycle: ' + ' <-> '.join(c) for c in module_cycles(includes)]
    return faults


def self_test(includes):
    """The check must catch what it is for: an upward include, and a cycle inside one folder."""
    upward = dict(includes)
    upward['analysis/base/error.h'] = includes['analysis/base/error.h'] + ['analysis/run/run.h']
    cyclic = dict(includes)
    cyclic['analysis/text/casefold.h'] = includes['analysis/text/casefold.h'] + ['analysis/text/utf.h']
    cyclic['analysis/text/utf.h'] = includes['analysis/text/utf.h'] + ['analysis/text/casefold.h']
    ok = True
    if not any('analysis/base may not include analysis/run' in f for f in faults_of(upward)):
        print('self-test: an upward include from base to run was not caught')
        ok = False
    if not any(f.startswith('include cycle') and 'analysis/text/utf' in f for f in faults_of(cyclic)):
        print('self-test: a cycle between two modules of text/ was not caught')
        ok = False
    return ok


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    root = args[0] if args else os.path.join(os.path.dirname(__file__), '..')
    includes = read_includes(root)
    faults = faults_of(includes)
    for fault in faults:
        print(fault)
    ok = not faults
    if '--self-test' in sys.argv:
        ok = self_test(includes) and ok
    print(f'{len(includes)} files read: ' + ('the layers hold' if ok else f'{len(faults)} faults'))
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
