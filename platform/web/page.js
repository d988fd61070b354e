'use strict';

// Starts the program in the page and says when it has ended: closed,
// refused to start (with the lines it wrote, as it writes them to a
// terminal) or stopped by an error.
(() => {
    const screen = document.getElementById('screen');
    const news = document.getElementById('news');
    const said = document.getElementById('said');
    const again = document.getElementById('again');
    // The program's own lines on standard error begin with its name; Qt's
    // and the runtime's go to the console only.
    const own = [];

    const tell = (text) => {
        screen.hidden = true;
        said.textContent = text;
        again.hidden = false;
        news.classList.remove('hidden');
    };

    // Tab stays in the window, as on the desktop, where "Rastgele" is all
    // it reaches and keeps. Qt passes it on to the browser, which takes the
    // focus into Qt's screen-reader elements: a number's check box then
    // seems to hold it while Space and Return still fill every grid.
    screen.addEventListener('keydown', (event) => {
        if (event.key === 'Tab' && !event.altKey && !event.ctrlKey && !event.metaKey)
            event.preventDefault();
    }, true);

    qtLoad({
        qt: {
            entryFunction: window.varnikel_entry,
            containerElements: [screen],
            onLoaded: () => news.classList.add('hidden'),
            onExit: (exit) => {
                if (exit.crashed)
                    tell(`Varnikel stopped: ${exit.text}`);
                else if (exit.code === 0)
                    tell('Varnikel has ended.');
                else
                    tell(own.length ? own.join('\n') : `Varnikel ended with status ${exit.code}.`);
            },
        },
        print: (line) => console.log(line),
        printErr: (line) => {
            if (line.startsWith('varnikel: '))
                own.push(line);
            console.warn(line);
        },
    }).catch((error) => tell(`Varnikel could not start: ${error.message ?? error}`));
})();
